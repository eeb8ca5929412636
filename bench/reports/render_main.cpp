// korvena report/card without the rest of the binary: whole-process timings and quick looks.
#include "core/reports/report_commands.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "report") == 0)
        return korvena::reports::runReportCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "card") == 0)
        return korvena::reports::runCardCommand(argc, argv);
    std::cerr << "Użycie: reports_render report|card PLIK.json WYNIK.pdf\n";
    return 2;
}

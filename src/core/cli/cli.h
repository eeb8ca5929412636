#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::cli {

// A headless command: args are the words after the command's name.
using CommandHandler
    = int (*)(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

struct Command {
    std::string_view name;
    std::string_view usage; // one line, shown on wrong usage
    CommandHandler handler;
};

// Every command the binary knows, in the order the usage lists them.
std::span<const Command> commands();

// One usage line per command ("korvena --help").
void printUsage(std::ostream &out);

// argv[0] is the command's name ("--help" prints the usage). Returns nullopt when it names no command.
std::optional<int> dispatch(
    const std::vector<std::string> &argv, std::istream &in, std::ostream &out, std::ostream &err);

// Called by main() before anything graphical: nullopt means "start the window",
// otherwise the process's exit status. Needs no QCoreApplication.
std::optional<int> run(int argc, char **argv);

} // namespace korvena::cli

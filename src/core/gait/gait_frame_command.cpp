/*
 * Implements a command that renders one frame of a gait-defect animation to a PNG. parse()
 * validates the words into a FrameRequest, reporting the first problem in Polish, then
 * runGaitFrame() ensures a GUI application with the report fonts. It fills an image with the theme
 * background, paints it with GaitVisualizerPainter and saves it. Exit code 2 means bad arguments,
 * 1 means rendering or saving failed, and 0 means success. Only the error stream is written.
 */
#include "core/gait/gait_frame_command.h"

#include "core/gait/gait_theme.h"
#include "core/reports/report_commands.h"
#include "modules/physiotherapy/painters/gait_painters.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

namespace korvena::gait {

namespace {

constexpr int usageError = 2;
constexpr int outputError = 1;
// Upper bound for each side of --size; 1 is the lower bound.
constexpr int maxSide = 8192;

struct FrameRequest {
    std::string id;
    int step = 0;
    double phase = 0;
    std::string out;
    int width = 400;
    int height = 200;
    bool dark = false;
};

template <typename T> std::optional<T> parseNumber(std::string_view text)
{
    T value {};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12abc" is rejected. from_chars also refuses a leading
    // '+' or whitespace.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> parseSize(std::string_view text)
{
    // The split is at the first 'x'. "800x400" gives 800 by 400, while "0x10" fails the lower
    // bound and "800x" fails to parse.
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto w = parseNumber<int>(text.substr(0, x));
    const auto h = parseNumber<int>(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > maxSide || *h > maxSide)
        return std::nullopt;
    return std::pair { *w, *h };
}

// The reason the words are no frame request, or the request.
std::optional<FrameRequest> parse(const std::vector<std::string> &args, std::string &why)
{
    std::vector<std::string> positional;
    FrameRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &word = args[i];
        // Options may appear anywhere among the positional words, and a later repeat overrides an
        // earlier one. Example: "chod_na_palcach 2 0.5 a.png --theme dark".
        if (word == "--size" || word == "--theme") {
            if (i + 1 >= args.size()) {
                why = "brak wartości po " + word;
                return std::nullopt;
            }
            const std::string &value = args[++i];
            if (word == "--size") {
                const auto size = parseSize(value);
                if (!size) {
                    why = "niepoprawny rozmiar „" + value + "” (SZERxWYS, od 1 do 8192)";
                    return std::nullopt;
                }
                request.width = size->first;
                request.height = size->second;
            } else if (value == "light" || value == "dark") {
                request.dark = value == "dark";
            } else {
                why = "niepoprawny motyw „" + value + "” (light albo dark)";
                return std::nullopt;
            }
        } else if (word.starts_with("--")) {
            why = "nieznana opcja „" + word + "”";
            return std::nullopt;
        } else {
            positional.push_back(word);
        }
    }
    // Exactly four positional words are accepted, in the order id, step, phase, output.
    if (positional.size() != 4) {
        why = "oczekiwano czterech argumentów: ID KROK FAZA WYNIK.png";
        return std::nullopt;
    }
    // The id is only checked for emptiness here, not against the catalogue.
    request.id = positional[0];
    if (request.id.empty()) {
        why = "pusty identyfikator wady";
        return std::nullopt;
    }
    const auto step = parseNumber<int>(positional[1]);
    // Step picks one of the four entries in a defect's steps array.
    if (!step || *step < 0 || *step > 3) {
        why = "niepoprawny krok „" + positional[1] + "” (od 0 do 3)";
        return std::nullopt;
    }
    request.step = *step;
    const auto phase = parseNumber<double>(positional[2]);
    // The phase is a fraction in [0, 1), and NaN and infinity are rejected.
    if (!phase || !std::isfinite(*phase) || *phase < 0 || *phase >= 1) {
        why = "niepoprawna faza „" + positional[2] + "” (od 0 do mniej niż 1)";
        return std::nullopt;
    }
    request.phase = *phase;
    request.out = positional[3];
    if (request.out.empty()) {
        why = "pusta nazwa pliku wynikowego";
        return std::nullopt;
    }
    return request;
}

// Painting text needs a QGuiApplication; with no display the offscreen platform serves.
std::unique_ptr<QGuiApplication> ensureGuiApplication()
{
    auto app = reports::ensureGuiApplication();
    if (!app)
        return nullptr;
    // The captions in the application's typeface, from the report's fonts.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Roboto-Bold.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        QGuiApplication::setFont(QFont(families.front()));
    return app;
}

} // namespace

int runGaitFrame(const std::vector<std::string> &args, std::istream &, std::ostream &, std::ostream &err)
{
    std::string why;
    const auto request = parse(args, why);
    if (!request) {
        err << "korvena gait-frame: " << why << '\n' << "Użycie: " << gaitFrameUsage << '\n';
        return usageError;
    }

    // The returned pointer keeps a newly created application alive until this function returns.
    // The instance check below also accepts an application that already existed.
    auto app = ensureGuiApplication();
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "korvena gait-frame: rysowanie wymaga QGuiApplication\n";
        return outputError;
    }
    QImage image(request->width, request->height, QImage::Format_ARGB32_Premultiplied);
    const GaitSheetTheme theme = gaitSheetTheme(request->dark);
    // A new QImage is uninitialised, so the background is filled before painting.
    image.fill(theme.background);
    {
        // The painter lives in its own block so it finishes with the image before save() reads it.
        QPainter painter(&image);
        const GaitVisualizerPainter frame { QString::fromStdString(request->id), request->step,
            request->phase, theme.roles };
        frame.paint(painter, QSizeF(image.size()));
    }
    if (!image.save(QString::fromStdString(request->out), "PNG")) {
        err << "korvena gait-frame: nie można zapisać pliku „" << request->out << "”\n";
        return outputError;
    }
    return 0;
}

} // namespace korvena::gait

/*
 * Drives the gait-frame command through cli::dispatch with in-memory streams, so no process is
 * spawned. Malformed argument lists must print the usage on stderr, return 2, leave stdout empty
 * and write no file; valid ones return 0 and write a PNG of the asked size whose background
 * follows the chosen theme. The top-level help must include the command's usage.
 */
#include "core/cli/cli.h"
#include "core/gait/gait_frame_command.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct BadCase {
    const char *name;
    // Positional arguments come in the order id, step, phase, output path, followed by options.
    std::vector<std::string> args; // OUT.png is appended where "@" stands
};

class GaitFrameBadArguments : public ::testing::TestWithParam<BadCase> { };

TEST_P(GaitFrameBadArguments, PrintTheUsageExitTwoAndWriteNothing)
{
    // Each case gets a fresh temporary directory, so a file found afterwards can only come from
    // this call.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string out = QDir(dir.path()).filePath("frame.png").toStdString();
    std::vector<std::string> words { "gait-frame" };
    for (const std::string &arg : GetParam().args)
        words.push_back(arg == "@" ? out : arg);
    std::istringstream in;
    std::ostringstream stdOut, stdErr;
    EXPECT_EQ(korvena::cli::dispatch(words, in, stdOut, stdErr), 2);
    EXPECT_NE(stdErr.str().find("Użycie: korvena gait-frame"), std::string::npos) << stdErr.str();
    EXPECT_TRUE(stdOut.str().empty());
    // No file may exist, so every argument check must run before anything is written.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out)));
}

// Rows cover the argument rules: exactly four positionals; a step that is a whole number from 0 to
// 3; a phase in [0, 1) that is not NaN and has no trailing text; --size written as WIDTHxHEIGHT
// with a positive width below a limit and a value present; a known theme; and only known options.
INSTANTIATE_TEST_SUITE_P(GaitFrame, GaitFrameBadArguments,
    ::testing::Values(BadCase { "no_arguments", {} },
        BadCase { "three_arguments", { "chod_na_palcach", "0", "0" } },
        BadCase { "five_arguments", { "chod_na_palcach", "0", "0", "@", "extra" } },
        BadCase { "empty_id", { "", "0", "0", "@" } },
        BadCase { "step_above_three", { "chod_na_palcach", "4", "0", "@" } },
        BadCase { "negative_step", { "chod_na_palcach", "-1", "0", "@" } },
        BadCase { "step_not_a_number", { "chod_na_palcach", "x", "0", "@" } },
        BadCase { "fractional_step", { "chod_na_palcach", "1.5", "0", "@" } },
        BadCase { "phase_one", { "chod_na_palcach", "0", "1", "@" } },
        BadCase { "negative_phase", { "chod_na_palcach", "0", "-0.1", "@" } },
        BadCase { "phase_nan", { "chod_na_palcach", "0", "nan", "@" } },
        BadCase { "phase_with_tail", { "chod_na_palcach", "0", "0.5x", "@" } },
        BadCase { "zero_width", { "chod_na_palcach", "0", "0", "@", "--size", "0x200" } },
        BadCase { "size_without_x", { "chod_na_palcach", "0", "0", "@", "--size", "400" } },
        BadCase { "huge_size", { "chod_na_palcach", "0", "0", "@", "--size", "100000x200" } },
        BadCase { "size_missing_value", { "chod_na_palcach", "0", "0", "@", "--size" } },
        BadCase { "unknown_theme", { "chod_na_palcach", "0", "0", "@", "--theme", "blue" } },
        BadCase { "unknown_option", { "chod_na_palcach", "0", "0", "@", "--scale", "2" } }),
    [](const auto &info) { return std::string(info.param.name); });

struct GoodCase {
    const char *name;
    std::vector<std::string> options;
    QSize size;
};

class GaitFrameWrites : public ::testing::TestWithParam<GoodCase> { };

TEST_P(GaitFrameWrites, OnePngOfTheAskedSize)
{
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath("frame.png");
    // Step 2 at phase 0.75 of the waddling gait; options are appended after the positionals.
    std::vector<std::string> words { "gait-frame", "chod_marynarski", "2", "0.75", out.toStdString() };
    words.insert(words.end(), GetParam().options.begin(), GetParam().options.end());
    std::istringstream in;
    std::ostringstream stdOut, stdErr;
    EXPECT_EQ(korvena::cli::dispatch(words, in, stdOut, stdErr), 0) << stdErr.str();
    // A missing or unreadable file gives a null image, whose size then fails the comparison.
    const QImage image(out, "PNG");
    EXPECT_EQ(image.size(), GetParam().size);
}

// Without --size the frame is 400x200; the options may come in either order.
INSTANTIATE_TEST_SUITE_P(GaitFrame, GaitFrameWrites,
    ::testing::Values(GoodCase { "defaults", {}, { 400, 200 } },
        GoodCase { "size_and_dark", { "--size", "1600x800", "--theme", "dark" }, { 1600, 800 } },
        GoodCase { "options_first_light", { "--theme", "light", "--size", "300x100" }, { 300, 100 } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GaitFrame, TheBackgroundFollowsTheTheme)
{
    QTemporaryDir dir;
    const QString light = QDir(dir.path()).filePath("light.png");
    const QString dark = QDir(dir.path()).filePath("dark.png");
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(korvena::cli::dispatch(
                  { "gait-frame", "chod_z_rotacja", "0", "0", light.toStdString() }, in, out, err),
        0);
    ASSERT_EQ(korvena::cli::dispatch(
                  { "gait-frame", "chod_z_rotacja", "0", "0", dark.toStdString(), "--theme", "dark" }, in,
                  out, err),
        0);
    // A corner pixel away from the grid lines shows the box behind the drawing.
    EXPECT_GT(QColor(QImage(light).pixel(10, 10)).lightness(), 200);
    // Pixel (10, 10) must be light (lightness above 200) for the default theme and dark (below 40)
    // for the dark one.
    EXPECT_LT(QColor(QImage(dark).pixel(10, 10)).lightness(), 40);
}

TEST(GaitFrame, HelpListsTheCommand)
{
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(korvena::cli::dispatch({ "--help" }, in, out, err), 0);
    // The help must contain gaitFrameUsage verbatim and still list the analyze command.
    EXPECT_NE(out.str().find(std::string(korvena::gait::gaitFrameUsage)), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("korvena analyze"), std::string::npos);
}

} // namespace

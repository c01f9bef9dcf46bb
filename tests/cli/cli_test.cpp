// Runs the real kirumeo-cli binary with arguments and standard input.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ShellQuote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CliRun RunCli(const std::vector<std::string>& args, const std::string& input = "") {
    const auto dir =
        std::filesystem::temp_directory_path() / ("kirumeo-cli-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in", std::ios::binary) << input;
    std::string command = ShellQuote(KIRUMEO_CLI);
    for (const auto& arg : args)
        command += " " + ShellQuote(arg);
    command += " <" + ShellQuote((dir / "in").string()) + " >" +
               ShellQuote((dir / "out").string()) + " 2>" + ShellQuote((dir / "err").string());
    const int status = std::system(command.c_str());
    CliRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "out"),
               ReadFile(dir / "err")};
    std::filesystem::remove_all(dir);
    return run;
}

const std::string kAb = "<FONT color=\"#7F007F\">a</FONT><FONT color=\"#0000FF\">b</FONT>";

TEST(Cli, EachInputLineGivesOneMarkupLine) {
    const CliRun run = RunCli({"--first", "#FF0000", "--last", "#0000FF"}, "ab\r\nab\n\nab");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kAb + "\n" + kAb + "\n\n" + kAb + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(Cli, ArgumentsAreJoinedWithBlanks) {
    const CliRun run = RunCli({"--first=#FF0000", "--last", "#0000FF", "a", "b"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "<FONT color=\"#A90055\">a</FONT><FONT color=\"#5400AA\"> </FONT>"
                       "<FONT color=\"#0000FF\">b</FONT>\n");
}

TEST(Cli, OuterAttributesAndDefaults) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const Case cases[] = {
        {{"x"}, "<FONT color=\"#FFFFFF\">x</FONT>\n"},
        {{"--size", "", "x"}, "<FONT size=\"\"><FONT color=\"#FFFFFF\">x</FONT></FONT>\n"},
        {{"--size", "3", "--face", "\xEF\xBC\xAD\xEF\xBC\xB3", "--extra", "class=x", "x"}, // ＭＳ
         "<FONT size=\"3\" face=\"\xEF\xBC\xAD\xEF\xBC\xB3\" class=x>"
         "<FONT color=\"#FFFFFF\">x</FONT></FONT>\n"},
        {{"--", "--size"},
         "<FONT color=\"#FFFFFF\">-</FONT><FONT color=\"#FFFFFF\">-</FONT>"
         "<FONT color=\"#FFFFFF\">s</FONT><FONT color=\"#FFFFFF\">i</FONT>"
         "<FONT color=\"#FFFFFF\">z</FONT><FONT color=\"#FFFFFF\">e</FONT>\n"},
        // U+1F600 stays one character.
        {{"\xF0\x9F\x98\x80"}, "<FONT color=\"#FFFFFF\">\xF0\x9F\x98\x80</FONT>\n"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
}

TEST(Cli, ErrorsExitTwoWithOneLineAndNoOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string message;
    };
    const Case cases[] = {
        {{"--colour", "x"}, "", "unknown option '--colour'"},
        {{"--first"}, "", "option '--first' needs a value"},
        {{"--face"}, "", "option '--face' needs a value"},
        {{}, "\xFF\n", "line 1 of standard input is not valid UTF-8"},
        {{"\xC3"}, "", "argument 1 is not valid UTF-8"},
        {{"--extra", "\xC3"}, "", "the value of --extra is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        const CliRun run = RunCli(c.args, c.input);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(Cli, HelpAndVersion) {
    const CliRun help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: kirumeo-cli", 0), 0U);
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "1.02\n");
}

TEST(Cli, ManyLinesStream) {
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += "ab\n";
    const CliRun run = RunCli({"--first", "#FF0000", "--last", "#0000FF"}, input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.size(), 20000 * (kAb.size() + 1));
}

} // namespace

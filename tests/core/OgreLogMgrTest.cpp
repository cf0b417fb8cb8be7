/*
 * Tests of the log manager wrapper, which writes each message to a file as a line of the form
 * "HH:MM:SS:<frame> <text>". Each test makes a temporary folder and creates a manager over a file
 * in it. The manager is then driven through its own calls, the XML layer's handlers or the
 * rendering engine's root. Afterwards the file is read back with ReadLines and each line's form is
 * checked with IsLine. The tests expect the manager to be the singleton only while it lives, to
 * leave no singleton behind when its constructor throws, and to replace whatever stands under the
 * log's name rather than follow it.
 */
#include <gtest/gtest.h>

#include <OgreLogManager.h>
#include <OgreRoot.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "core/XmlFile.h"
#include "core/ogre/OgreLogMgr.h"
#include "support/TempDir.h"

using wrappers::COgreLogMgr;

namespace {

// Reads with getline, which drops each newline. A missing or unreadable file gives an empty
// vector, not an error; the link test relies on this when nothing stands at the other path.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "HH:MM:SS:<frame> <text>"
bool IsLine(const std::string& line, unsigned frame, const std::string& text)
{
    // The hour group takes 00 to 23, and minutes and seconds take 00 to 59. Group 2 is the frame
    // count and group 3 is the rest of the line, so "13:05:09:2 Warning: y" gives frame "2" and
    // text "Warning: y". The regex is static, so it is built only once.
    static const std::regex form("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]:([0-9]+) (.*)");
    std::smatch match;
    // The frame is compared as text, so a stamp of "02" would not match frame 2.
    return std::regex_match(line, match, form) && match[2] == std::to_string(frame) && match[3] == text;
}

} // namespace

TEST(OgreLogMgr, WritesStampedLinesWithTheFrameCount)
{
    CTempDir dir;
    const std::string file = dir.File("test.log");
    {
        // While any pointer from the factory lives, the manager is the singleton. The last pointer
        // dropping at the block's end ends that, as the check after the block shows.
        std::shared_ptr<sds::ILogMgr> log = wrappers::CreateLogMgr(file);
        EXPECT_EQ(log.get(), sds::ILogMgr::GetSingleton());
        log->LogMessage("Engine is started");
        log->LogError("x");
        // The frame count is reached only through the concrete class. Two increments move the
        // stamp from 0 to 2 for every line after them.
        static_cast<COgreLogMgr&>(*log).IncrementFrameCount();
        static_cast<COgreLogMgr&>(*log).IncrementFrameCount();
        log->LogWarning("y");
        // The XML layer reports into the log while it lives.
        xml::MessageHandler("from the xml layer");
        xml::ErrorMessageHandler("xml failure");
        // Lines are flushed at once.
        ASSERT_EQ(5u, ReadLines(file).size());
    }
    EXPECT_EQ(nullptr, sds::ILogMgr::GetSingleton());

    const std::vector<std::string> lines = ReadLines(file);
    // The sixth line is the one the manager writes as it is destroyed.
    ASSERT_EQ(6u, lines.size());
    EXPECT_TRUE(IsLine(lines[0], 0, "Engine is started")) << lines[0];
    EXPECT_TRUE(IsLine(lines[1], 0, "Error: x")) << lines[1];
    EXPECT_TRUE(IsLine(lines[2], 2, "Warning: y")) << lines[2];
    EXPECT_TRUE(IsLine(lines[3], 2, "from the xml layer")) << lines[3];
    EXPECT_TRUE(IsLine(lines[4], 2, "Error: xml failure")) << lines[4];
    EXPECT_TRUE(IsLine(lines[5], 2, "LogMgr is destroyed")) << lines[5];
}

TEST(OgreLogMgr, RenderingEngineMessagesShareTheFile)
{
    CTempDir dir;
    const std::string file = dir.File("test.log");
    {
        // Built directly on the stack, the manager still becomes the log manager that the engine's
        // root finds.
        COgreLogMgr log(file);
        // The engine's root finds the log manager and logs its start-up into it.
        std::unique_ptr<Ogre::Root> root(new Ogre::Root("", "", dir.File("ignored.log")));
    }
    bool found = false;
    for (const std::string& line : ReadLines(file))
        found = found || IsLine(line, 0, "Creating resource group General");
    EXPECT_TRUE(found);
    // The log name handed to the root is never created, so the engine writes nowhere but the
    // shared file.
    EXPECT_FALSE(boost::filesystem::exists(dir.File("ignored.log")));
}

TEST(OgreLogMgr, MissingFolderThrowsAndLeavesNothingBehind)
{
    CTempDir dir;
    const std::string file = dir.File("no/such/folder/test.log");
    try {
        COgreLogMgr log(file);
        FAIL();
    } catch (const std::runtime_error& e) {
        // The message quotes the full path that could not be opened.
        EXPECT_EQ("Could not open log file: '" + file + "'", e.what());
    }
    // A constructor that throws must leave neither this layer's singleton nor the engine's set, or
    // a later manager could not register.
    EXPECT_EQ(nullptr, sds::ILogMgr::GetSingleton());
    EXPECT_EQ(nullptr, Ogre::LogManager::getSingletonPtr());

    // A later log manager still works.
    COgreLogMgr log(dir.File("test.log"));
    log.LogMessage("after");
    // The new manager starts at frame 0, and its first line is the message.
    EXPECT_TRUE(IsLine(ReadLines(dir.File("test.log")).at(0), 0, "after"));
}

TEST(OgreLogMgr, XmlWarningsGoToStandardErrorAfterwards)
{
    CTempDir dir;
    {
        COgreLogMgr log(dir.File("test.log"));
    }
    ::testing::internal::CaptureStderr();
    // "<a>" is never closed, so loading throws and its error text is printed.
    EXPECT_THROW(xml::LoadXmlFromMemory("<a>", "broken.xml"), std::runtime_error);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, errors.find("Error at file broken.xml")) << errors;
    // The log keeps only the line its destruction wrote; the later XML error went to standard
    // error instead.
    EXPECT_EQ(1u, ReadLines(dir.File("test.log")).size());
}

// The logs folder comes with the run tree the user unpacked: a link there
// must not have the log wipe the file it leads to or make one elsewhere, and
// a pipe must not hold the start.
TEST(OgreLogMgr, WhatStandsUnderTheLogsNameIsReplacedNeverFollowed)
{
    CTempDir dir;
    const std::string elsewhere = dir.File("profile.xml");
    // Each case puts something under the log's name before a manager opens it.
    const struct
    {
        const char* Kind;
        std::function<void(const std::string&)> Make;
    } cases[] = {
        {"a link to a file", [&](const std::string& log) {
             std::ofstream(elsewhere) << "jumps";
             ::symlink(elsewhere.c_str(), log.c_str());
         }},
        {"a link to nothing", [&](const std::string& log) { ::symlink(elsewhere.c_str(), log.c_str()); }},
        {"a pipe", [](const std::string& log) { ::mkfifo(log.c_str(), 0644); }},
    };
    for (const auto& c : cases) {
        const std::string file = dir.File("test.log");
        boost::filesystem::remove(file);
        // Both paths are cleared so that one case's link or pipe does not carry over into the
        // next.
        boost::filesystem::remove(elsewhere);
        c.Make(file);
        // The target's first line before the run, or "" when no target exists.
        const std::string before = ReadLines(elsewhere).empty() ? "" : ReadLines(elsewhere).front();
        // Runs on another thread, so a constructor stuck opening the pipe cannot hang the test.
        std::future<void> made = std::async(std::launch::async, [&file] { COgreLogMgr(file).LogMessage("line"); });
        int reader = -1;
        if (made.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            ADD_FAILURE() << c.Kind << ": the log waited";
            // Opening the pipe for reading without blocking gives a writer stuck in its open a
            // reader, so the thread can end and the test can go on.
            reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
        }
        // Waited for in either case, so the reader is closed only once the writer is done.
        made.wait();
        if (reader >= 0)
            ::close(reader);
        // symlink_status does not follow links, so this checks that the name itself became a
        // regular file.
        EXPECT_TRUE(boost::filesystem::is_regular_file(boost::filesystem::symlink_status(file))) << c.Kind;
        // The file holds "line" and the destruction line.
        EXPECT_EQ(2u, ReadLines(file).size()) << c.Kind;
        const std::vector<std::string> after = ReadLines(elsewhere);
        // A linked target keeps "jumps", and one that did not exist is not created.
        EXPECT_EQ(before, after.empty() ? "" : after.front()) << c.Kind;
        EXPECT_EQ(before.empty(), !boost::filesystem::exists(elsewhere)) << c.Kind;
    }
}

TEST(OgreLogMgr, StopsAtItsSizeWithALineThatSaysSo)
{
    // A script that logs in a loop every frame would otherwise fill the disk.
    CTempDir dir;
    const std::string file = dir.File("test.log");
    const std::string text(1000, 'x');
    {
        // The second argument caps the file at 1 MB (1 << 20 bytes).
        COgreLogMgr log(file, 1u << 20);
        // The loop writes 2000 lines of about a thousand bytes each, roughly twice the cap, so
        // writing must stop partway.
        for (int i = 0; i < 2000; ++i)
            log.LogMessage(text);
        log.LogError("after the end");
    }
    const std::vector<std::string> lines = ReadLines(file);
    ASSERT_GT(lines.size(), 1000u);
    // The line before the notice is a whole text line; no line is cut off at the cap.
    EXPECT_TRUE(IsLine(lines[lines.size() - 2], 0, text));
    // The notice comes last. The error logged after it and the destruction line are not written.
    EXPECT_TRUE(IsLine(lines.back(), 0, "The log has reached 1 MB; nothing more is written to it in this run"))
        << lines.back();
    struct stat info {};
    ASSERT_EQ(0, stat(file.c_str(), &info));
    // The cap may be passed only by the room the notice takes, here allowed up to 200 bytes.
    EXPECT_LE(info.st_size, (1 << 20) + 200);
}

#include "log/event_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "text/cp1251.h"

namespace kiosk {
namespace {

namespace fs = std::filesystem;
using testing::FakeClock;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::string kWriteFailure = "Ошибка записи лога";

class RecordingSink : public NotificationSink {
public:
    void QueueNotification(const std::string& text) override {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
    }
    std::vector<std::string> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
};

// The MESSAGE and PRIORITY of every entry sent, as "PRIORITY MESSAGE".
class RecordingJournal : public SystemJournal {
public:
    void Send(const std::vector<JournalField>& fields) override {
        std::string priority, message;
        for (const auto& [name, value] : fields) {
            if (name == "PRIORITY") priority = value;
            if (name == "MESSAGE") message = value;
        }
        entries.push_back(priority + " " + message);
    }
    std::vector<std::string> entries;
};

// The clock stands at 08.12.2026 10:30:00 unless a test moves it.
class EventLogTest : public ::testing::Test {
protected:
    EventLogTest() {
        options_.AddRow("log=31");
        log_.AttachOptions(&options_);
    }

    void SetKeepOption(std::string_view value) { options_.SetValueAt(options_.IndexOfName("log"), value); }
    std::string Content(const std::string& name) const { return ReadFile(dir_ / name); }
    bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }
    void Touch(const std::vector<std::string>& names) const {
        for (const std::string& name : names) WriteFile(dir_ / name, "old\r\n");
    }
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename());
        return names;
    }

    TempDir dir_;
    FakeClock clock_;
    RecordingSink sink_;
    KeyValueTable options_;
    RecordingJournal journal_;
    EventLog log_{clock_, sink_, dir_.str(), &journal_};
};

// The journal gets what the daily files get, in UTF-8 (also what windows-1251 cannot hold), also
// when the daily file cannot be written; repeats and a switched-off log send nothing.
TEST_F(EventLogTest, EveryEntryWrittenAlsoGoesToTheJournal) {
    log_.WriteLog(LogLevel::Information, "Начало работы");
    log_.WriteLog(LogLevel::Information, "Начало работы");
    log_.WriteLog(LogLevel::Error, "Ошибка ✓");
    SetKeepOption("");
    log_.WriteLog(LogLevel::Error, "switched off");
    SetKeepOption("31");
    fs::remove(dir_ / "08.12.2026.log");
    fs::create_directory(dir_ / "08.12.2026.log");  // the daily file cannot be opened
    EXPECT_THROW(log_.WriteLog(LogLevel::Information, "lost in the file"), std::runtime_error);
    EXPECT_EQ(journal_.entries,
              (std::vector<std::string>{"6 Начало работы", "3 Ошибка ✓", "6 lost in the file"}));
}

TEST_F(EventLogTest, ARepeatOfTheLastEntryIsDroppedAlsoAfterItsBurstAcrossBothLevels) {
    log_.WriteLog(LogLevel::Information, "A");
    log_.WriteLog(LogLevel::Information, "B");
    clock_.Set({2026, 12, 8, 10, 32, 0, 0});  // no burst is open now
    log_.WriteLog(LogLevel::Information, "B");
    // An error equal to the preceding information entry is neither written nor mailed.
    log_.WriteLog(LogLevel::Error, "B");
    EXPECT_EQ(Content("08.12.2026.log"), "[10:30:00] A\r\n[10:30:00] B\r\n");
    EXPECT_FALSE(Exists("08.12.2026.err"));
    EXPECT_TRUE(sink_.Texts().empty());

    log_.ResetLastLogText();
    log_.WriteLog(LogLevel::Error, "B");
    EXPECT_EQ(Content("08.12.2026.err"), "[10:32:00] B\r\n");
    EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"B"});
}

TEST_F(EventLogTest, WithoutTheLogOptionNothingIsWrittenOrQueued) {
    EventLog detached(clock_, sink_, dir_.str());
    detached.WriteLog(LogLevel::Error, "no table");
    SetKeepOption("");
    log_.WriteLog(LogLevel::Information, "info");
    log_.WriteLog(LogLevel::Error, "error");
    log_.WriteLog(LogLevel::Information, "");
    EXPECT_TRUE(FileNames().empty());
    EXPECT_TRUE(sink_.Texts().empty());

    // A call stopped by the switch does not count as the last message.
    SetKeepOption("31");
    log_.WriteLog(LogLevel::Information, "info");
    EXPECT_EQ(Content("08.12.2026.log"), "[10:30:00] info\r\n");
}

TEST_F(EventLogTest, TheFileIsWindows1251WithoutBomAndAnEntryIsOneLineInFileMailAndJournal) {
    log_.WriteLog(LogLevel::Information, "Начало работы");
    EXPECT_EQ(Content("08.12.2026.log"), Utf8ToCp1251("[10:30:00] Начало работы\r\n"));

    // ✓ is not in the code page: it becomes '?' in the file and in the mail alike.
    log_.WriteLog(LogLevel::Error, "Сбой\r\nпрокси ✓");
    EXPECT_EQ(Content("08.12.2026.err"), Utf8ToCp1251("[10:30:00] Сбой прокси ?\r\n"));
    EXPECT_EQ(sink_.Texts(), std::vector<std::string>{"Сбой прокси ?"});
    EXPECT_EQ(journal_.entries.back(), "3 Сбой прокси ✓");
}

TEST_F(EventLogTest, ControlsAndUserInformationNeverReachTheFile) {
    log_.WriteLog(LogLevel::Information, "one\rtwo\r\n\x1b[2J\x7f");
    log_.WriteLog(LogLevel::Information, "Загружен документ: http://visitor:S3cretPw@host/p");
    EXPECT_EQ(Content("08.12.2026.log"),
              "[10:30:00] one two  [2J \r\n"
              "[10:30:00] " +
                  Utf8ToCp1251("Загружен документ: http://host/p") + "\r\n");
}

// Each step at 10:30:00 plus its seconds: an entry, or with no text the log's timer ending the quiet
// bursts. The expected content of the daily .err file, or of the .log file for information entries.
struct BurstStep {
    int second;
    LogLevel level;
    std::string text;
};
struct BurstCase {
    const char* name;
    std::vector<BurstStep> steps;
    std::string errors;
    std::string information;
};

constexpr LogLevel kError = LogLevel::Error;
constexpr LogLevel kInfo = LogLevel::Information;
const std::string kRefused = ": Socket Error # 111 Connection refused.";

const BurstCase kBurstCases[] = {
    {"one host and failure merge until 60 s pass without one",
     {{0, kError, "a.example/1.js" + kRefused},
      {1, kError, "a.example/2.js" + kRefused},
      {30, kError, "a.example/1.js" + kRefused},
      {89, kError, ""},
      {90, kError, ""}},
     "[10:30:00] a.example/1.js" + kRefused + "\r\n[10:31:30] a.example/…" + kRefused +
         " — повторилось ещё 2 раза за 30 с\r\n",
     ""},
    {"a burst goes on while each repeat comes within 60 s of the one before",
     {{0, kError, "http://a.example/x > net.html"},
      {50, kError, "http://a.example/y?z > net.html"},
      {100, kError, "http://a.example/x > net.html"},
      {150, kError, "http://a.example/ > net.html"},
      {215, kError, ""}},
     "[10:30:00] http://a.example/x > net.html\r\n"
     "[10:33:35] http://a.example/… > net.html — повторилось ещё 3 раза за 150 с\r\n",
     ""},
    {"another host, failure or level is a burst of its own",
     {{0, kError, "a.example/1" + kRefused},
      {1, kError, "b.example/1" + kRefused},
      {2, kError, "a.example/2: HTTP/1.0 502"},
      {3, kInfo, "a.example/3" + kRefused},
      {100, kError, ""}},
     "[10:30:00] a.example/1" + kRefused + "\r\n[10:30:01] b.example/1" + kRefused +
         "\r\n[10:30:02] a.example/2: HTTP/1.0 502\r\n",
     "[10:30:03] a.example/3" + kRefused + "\r\n"},
    {"entries without a page merge only when equal; information entries never merge",
     {{0, kError, "Не работает"},
      {1, kError, "Не работает!"},
      {2, kError, "Не работает"},
      {3, kInfo, "Загружен документ: http://a.example/1"},
      {4, kInfo, "Загружен документ: http://a.example/2"},
      {5, kInfo, "Загружен документ: http://a.example/1"},
      {70, kInfo, ""}},
     "[10:30:00] Не работает\r\n[10:30:01] Не работает!\r\n"
     "[10:31:10] Не работает — повторилось ещё 1 раз за 2 с\r\n",
     "[10:30:03] Загружен документ: http://a.example/1\r\n[10:30:04] Загружен документ: "
     "http://a.example/2\r\n[10:30:05] Загружен документ: http://a.example/1\r\n"},
    {"after the count line, a repeat of the last entry is still dropped; another one starts anew",
     {{0, kError, "a.example/1" + kRefused},
      {10, kError, "a.example/1" + kRefused},
      {80, kError, "a.example/1" + kRefused},
      {81, kError, "a.example/2" + kRefused},
      {82, kError, "a.example/3" + kRefused},
      {150, kError, ""}},
     "[10:30:00] a.example/1" + kRefused + "\r\n[10:31:20] a.example/…" + kRefused +
         " — повторилось ещё 1 раз за 10 с\r\n[10:31:21] a.example/2" + kRefused +
         "\r\n[10:32:30] a.example/…" + kRefused + " — повторилось ещё 1 раз за 1 с\r\n",
     ""},
};

TEST_F(EventLogTest, RepeatsAreCountedAndTheirBurstClosedByACountLine) {
    for (const BurstCase& c : kBurstCases) {
        TempDir dir;
        EventLog log(clock_, sink_, dir.str());
        log.AttachOptions(&options_);
        for (const BurstStep& step : c.steps) {
            clock_.Set({2026, 12, 8, 10, 30 + step.second / 60, step.second % 60, 0});
            if (step.text.empty()) {
                log.EndQuietBursts();
            } else {
                log.WriteLog(step.level, step.text);
            }
        }
        const auto content = [&](const char* name) {
            return fs::exists(dir / name) ? Cp1251ToUtf8(ReadFile(dir / name)) : std::string();
        };
        EXPECT_EQ(content("08.12.2026.err"), c.errors) << c.name;
        EXPECT_EQ(content("08.12.2026.log"), c.information) << c.name;
    }
}

TEST_F(EventLogTest, TheLogsTimerEndsABurstWithoutAnotherEntryAndTheCountLineIsMailed) {
    log_.WriteLog(LogLevel::Error, "a.example/1" + kRefused);
    log_.WriteLog(LogLevel::Error, "a.example/2" + kRefused);
    clock_.Set({2026, 12, 8, 10, 31, 0, 0});
    const std::string countLine = "a.example/…" + kRefused + " — повторилось ещё 1 раз за 0 с";
    ASSERT_TRUE(testing::WaitUntil([&] { return sink_.Texts().size() == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(sink_.Texts().back(), countLine);
    EXPECT_EQ(Content("08.12.2026.err"),
              "[10:30:00] a.example/1" + kRefused + "\r\n[10:31:00] " + Utf8ToCp1251(countLine) + "\r\n");
    EXPECT_EQ(journal_.entries.back(), "3 " + countLine);
}

TEST_F(EventLogTest, DetachingTheOptionsEndsTheOpenBursts) {
    log_.WriteLog(LogLevel::Error, "A");
    log_.WriteLog(LogLevel::Error, "A");
    log_.AttachOptions(nullptr);
    EXPECT_EQ(Content("08.12.2026.err"),
              "[10:30:00] A\r\n[10:30:00] A " + Utf8ToCp1251("— повторилось ещё 1 раз за 0 с") + "\r\n");
}

TEST_F(EventLogTest, StartingADayPrunesOldFilesOfThatKindOnly) {
    SetKeepOption("3");
    Touch({"04.12.2026.log", "05.12.2026.log", "06.12.2026.log", "07.12.2026.log", "09.12.2026.log",
           "01.12.2026.err", "01.12.2026.txt"});
    log_.WriteLog(LogLevel::Information, "first");
    EXPECT_FALSE(Exists("04.12.2026.log"));
    EXPECT_FALSE(Exists("05.12.2026.log"));  // today - 3 at 00:00 is before 10:30 of that day
    EXPECT_TRUE(Exists("06.12.2026.log"));
    EXPECT_TRUE(Exists("07.12.2026.log"));
    EXPECT_TRUE(Exists("09.12.2026.log"));
    EXPECT_TRUE(Exists("01.12.2026.err"));
    EXPECT_TRUE(Exists("01.12.2026.txt"));

    log_.WriteLog(LogLevel::Error, "second");
    EXPECT_FALSE(Exists("01.12.2026.err"));
    EXPECT_TRUE(Exists("01.12.2026.txt"));
}

TEST_F(EventLogTest, AtMidnightTheOldestDayStillSurvives) {
    clock_.Set({2026, 12, 8, 0, 0, 0, 0});
    SetKeepOption("3");
    Touch({"04.12.2026.log", "05.12.2026.log"});
    log_.WriteLog(LogLevel::Information, "midnight");
    EXPECT_FALSE(Exists("04.12.2026.log"));
    EXPECT_TRUE(Exists("05.12.2026.log"));
    EXPECT_EQ(Content("08.12.2026.log"), "[00:00:00] midnight\r\n");
}

TEST_F(EventLogTest, AnExistingDailyFileIsAppendedToWithoutPruning) {
    Touch({"08.12.2026.log", "01.01.2020.log"});
    log_.WriteLog(LogLevel::Information, "more");
    EXPECT_EQ(Content("08.12.2026.log"), "old\r\n[10:30:00] more\r\n");
    EXPECT_TRUE(Exists("01.01.2020.log"));
}

TEST_F(EventLogTest, PruningLeavesFilesItDidNotWrite) {
    Touch({"notes.log", ".log", "x.log", "2020.01.01.log", "1.01.2020.log", "01.01.2020.log.log",
           "01.01.2020.LOG", "01.01.2020.log"});
    fs::create_directory(dir_ / "01.01.2019.log");
    log_.WriteLog(LogLevel::Information, "prune");
    EXPECT_FALSE(Exists("01.01.2020.log"));
    for (const char* kept : {"notes.log", ".log", "x.log", "2020.01.01.log", "1.01.2020.log",
                             "01.01.2020.log.log", "01.01.2020.LOG", "01.01.2019.log"}) {
        EXPECT_TRUE(Exists(kept)) << kept;
    }
}

TEST_F(EventLogTest, TheKeepOptionSetsTheCutoff) {
    const std::vector<std::string> files = {"01.01.2000.log", "07.11.2026.log", "08.11.2026.log",
                                            "09.12.2026.log", "10.12.2026.log", "11.12.2026.log"};
    Touch(files);
    SetKeepOption("0");  // keeps everything
    log_.WriteLog(LogLevel::Information, "zero");
    for (const std::string& name : files) EXPECT_TRUE(Exists(name)) << name;

    fs::remove(dir_ / "08.12.2026.log");
    SetKeepOption("abc");  // not a number: 31 days
    log_.WriteLog(LogLevel::Information, "abc");
    EXPECT_FALSE(Exists("01.01.2000.log"));
    EXPECT_FALSE(Exists("07.11.2026.log"));
    EXPECT_TRUE(Exists("08.11.2026.log"));

    fs::remove(dir_ / "08.12.2026.log");
    SetKeepOption("-2");  // the cutoff lies two days ahead, at 10.12.2026 10:30
    log_.WriteLog(LogLevel::Information, "negative");
    EXPECT_FALSE(Exists("08.11.2026.log"));
    EXPECT_FALSE(Exists("09.12.2026.log"));
    EXPECT_FALSE(Exists("10.12.2026.log"));
    EXPECT_TRUE(Exists("11.12.2026.log"));
    EXPECT_EQ(Content("08.12.2026.log"), "[10:30:00] negative\r\n");
}

TEST_F(EventLogTest, AnEmptyDirectoryMeansTheCurrentDirectory) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_.path());
    Touch({"01.01.2020.err"});
    EventLog here(clock_, sink_, "");
    here.AttachOptions(&options_);
    here.WriteLog(LogLevel::Error, "here");
    fs::current_path(previous);
    EXPECT_EQ(Content("08.12.2026.err"), "[10:30:00] here\r\n");
    EXPECT_FALSE(Exists("01.01.2020.err"));
}

TEST_F(EventLogTest, AFileThatCannotBeOpenedIsThrownAndTheMessageStillCounts) {
    EventLog nowhere(clock_, sink_, (dir_ / "missing").string());
    nowhere.AttachOptions(&options_);
    EXPECT_THROW(nowhere.WriteLog(LogLevel::Error, "lost"), std::runtime_error);
    EXPECT_NO_THROW(nowhere.WriteLog(LogLevel::Error, "lost"));
    EXPECT_FALSE(Exists("missing"));

    // A directory in the way of today's file is not replaced.
    fs::create_directory(dir_ / "08.12.2026.err");
    EXPECT_THROW(log_.WriteLog(LogLevel::Error, "blocked"), std::runtime_error);
    EXPECT_NO_THROW(log_.WriteLog(LogLevel::Error, "blocked"));
    EXPECT_TRUE(fs::is_directory(dir_ / "08.12.2026.err"));
    EXPECT_TRUE(sink_.Texts().empty());
}

TEST_F(EventLogTest, AFailingAppendQueuesTheWriteFailureInstead) {
    fs::create_symlink("/dev/full", dir_ / "08.12.2026.log");
    fs::create_symlink("/dev/full", dir_ / "08.12.2026.err");
    log_.WriteLog(LogLevel::Information, "info");
    log_.WriteLog(LogLevel::Error, "error");
    log_.WriteLog(LogLevel::Error, "error");
    EXPECT_EQ(sink_.Texts(), (std::vector<std::string>{kWriteFailure, kWriteFailure}));
}

TEST_F(EventLogTest, ConcurrentWritersGiveWholeLinesAndOneNotificationPerError) {
    constexpr int kThreads = 8;
    constexpr int kEntries = 1000;
    std::atomic<int> failures = 0;  // writers shut out of a file another one holds
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &failures] {
            for (int n = 0; n < kEntries; ++n) {
                const LogLevel level = n % 4 == 0 ? LogLevel::Error : LogLevel::Information;
                try {
                    log_.WriteLog(level, "t" + std::to_string(t) + " n" + std::to_string(n));
                } catch (const std::runtime_error&) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);

    const std::regex line(R"(\[10:30:00\] (t\d n\d+)\r\n)");
    std::set<std::string> errors;
    size_t lines = 0;
    for (const char* name : {"08.12.2026.log", "08.12.2026.err"}) {
        const std::string content = Content(name);
        size_t consumed = 0;
        for (std::sregex_iterator it(content.begin(), content.end(), line), end; it != end; ++it) {
            EXPECT_EQ(it->position(), static_cast<std::ptrdiff_t>(consumed));
            consumed += static_cast<size_t>(it->length());
            ++lines;
            if (std::string(name).ends_with(".err")) errors.insert((*it)[1]);
        }
        EXPECT_EQ(consumed, content.size()) << name;
    }
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kEntries));
    EXPECT_EQ(errors.size(), static_cast<size_t>(kThreads * kEntries / 4));
    const std::vector<std::string> mailed = sink_.Texts();
    EXPECT_EQ(std::set<std::string>(mailed.begin(), mailed.end()), errors);
    EXPECT_EQ(mailed.size(), errors.size());
}

}  // namespace
}  // namespace kiosk

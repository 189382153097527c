// One visitor after another on the same terminal: what a page stores for one is gone for the next,
// and nothing of a visitor is left on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_origin.h"
#include "tests/support/kiosk_run.h"
#include "tests/support/loopback_peers.h"
#include "tests/support/screen.h"
#include "tests/support/window_layout.h"

namespace kiosk::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Reports what the page finds stored (a cookie, local storage, an IndexedDB record), then stores
// them all: "cookie=..,local=..,indexeddb=..", "none" for what it did not find.
const std::string kStoringPage = R"(<html><body>visitor page<script>
function indexedRecord() {
  return new Promise(done => {
    const opening = indexedDB.open('visitor', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('store');
    opening.onerror = () => done('error');
    opening.onsuccess = () => {
      const transaction = opening.result.transaction('store', 'readwrite');
      const store = transaction.objectStore('store');
      const reading = store.get('key');
      reading.onsuccess = () => {
        const found = reading.result === undefined ? 'none' : reading.result;
        store.put('stored', 'key');
        transaction.oncomplete = () => done(found);
      };
    };
  });
}
indexedRecord().then(record => {
  const found = 'cookie=' + (document.cookie || 'none') + ',local=' +
                (localStorage.getItem('visitor') || 'none') + ',indexeddb=' + record;
  document.cookie = 'visitor=stored; max-age=86400';
  localStorage.setItem('visitor', 'stored');
  fetch('/report?visitor-' + Date.now() + '-' + encodeURIComponent(found), {cache: 'no-store'});
});
</script></body></html>)";

class KioskVisitors : public KioskRun {
protected:
    // The reports of the page so far, decoded, in order.
    std::vector<std::string> Reports() const {
        std::vector<std::string> found;
        for (const std::string& line : origin.Requests()) {
            const size_t at = line.find("/report?visitor-");
            if (at == std::string::npos) continue;
            const size_t text = line.find('-', at + 16);
            found.push_back(DecodedReport(line.substr(text + 1, line.find(' ', text) - text - 1)));
        }
        return found;
    }
    bool WaitForReports(size_t count, std::chrono::milliseconds limit = 20s) const {
        return WaitUntil([&] { return Reports().size() >= count; }, limit);
    }
    // Every file under folder whose content holds text.
    // Every file under folder outside the folders named keep.
    static std::vector<std::string> FilesOutside(const fs::path& folder,
                                                 const std::vector<std::string>& keep) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string path = fs::relative(entry.path(), folder).string();
            const bool kept = std::ranges::any_of(keep, [&](const std::string& name) {
                return path == name || path.starts_with(name + "/") || name.starts_with(path + "/");
            });
            if (!kept) found.push_back(path);
        }
        return found;
    }
    static std::vector<std::string> FilesHolding(const fs::path& folder, const std::string& text) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && ReadFile(entry.path()).find(text) != std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    FileOrigin origin;
};

// Visitors are separated by Home and by the return to the start page after the idle time (here the
// shortest, one minute).
TEST_F(KioskVisitors, TheNextVisitorAfterHomeOrTheIdleReturnFindsNothingTheLastOneStored) {
    origin.Put("index.html", kStoringPage);
    WriteFile(dir / "kiosk.cfg", "[options]\nstart\n" + origin.Url("/index.html") + "\ninternal\n" +
                                     std::to_string(proxyPort) + "\nsleep\n1\n");
    Start();
    ASSERT_TRUE(WaitForReports(1));
    const std::string nothing = "cookie=none,local=none,indexeddb=none";
    EXPECT_EQ(Reports()[0], nothing);
    // The same visitor finds what the page stored: the page does store it.
    std::this_thread::sleep_for(2100ms);  // buttons take no press within 2 s of the last action
    PressButton(display, Button::Refresh);
    ASSERT_TRUE(WaitForReports(2));
    EXPECT_EQ(Reports()[1], "cookie=visitor=stored,local=stored,indexeddb=stored");
    // Home: a new visitor.
    std::this_thread::sleep_for(2100ms);
    PressButton(display, Button::Home);
    ASSERT_TRUE(WaitForReports(3));
    EXPECT_EQ(Reports()[2], nothing);
    // Nobody touches the terminal for a minute: the next visitor.
    ASSERT_TRUE(WaitForReports(4, 80s));
    EXPECT_EQ(Reports()[3], nothing);
    EXPECT_EQ(Stop(), 0);
    // Of the user's folders, only the desktop settings' cache was written.
    EXPECT_EQ(FilesOutside(home.path(), {".cache/dconf"}), std::vector<std::string>{});
    // Nothing the page stored reached the disk: not in the user's folders, not in the working folder.
    for (const fs::path& folder : {home.path(), config.path(), dir.path()})
        EXPECT_EQ(FilesHolding(folder, "stored"), std::vector<std::string>{}) << folder;
}

// A visitor who signed in to a site with HTTP authentication: the next one is not signed in.
TEST_F(KioskVisitors, TheNextVisitorAfterHomeIsNotSignedInWhereTheLastOneWas) {
    origin.Put("private/page.html", "<p>signed in</p>");
    origin.Put("index.html", "<a href='http://visitor:secret@127.0.0.1:" + std::to_string(origin.Port()) +
                                 "/private/page.html' style='display:block;height:400px'>sign in</a>");
    WriteFile(dir / "kiosk.cfg", "[options]\nstart\n" + origin.Url("/index.html") + "\ninternal\n" +
                                     std::to_string(proxyPort) + "\n");
    Start();
    ASSERT_TRUE(WaitForMessage(".log", "Загружен документ: " + origin.Url("/index.html")));
    ClickAt(display, 300, 200);
    ASSERT_TRUE(origin.WaitForRequest("AUTH /private/page.html yes"));
    // The next visitor's start page asks the same site for a file of its protected part.
    origin.Put("index.html", "<script>fetch('/private/probe.txt')</script>");
    origin.Put("private/probe.txt", "probe");
    std::this_thread::sleep_for(2100ms);
    PressButton(display, Button::Home);
    ASSERT_TRUE(origin.WaitForRequest("AUTH /private/probe.txt"));
    std::this_thread::sleep_for(1s);
    std::vector<std::string> probes;
    for (const std::string& line : origin.Requests())
        if (line.starts_with("AUTH /private/probe.txt")) probes.push_back(line);
    EXPECT_EQ(probes, std::vector<std::string>{"AUTH /private/probe.txt no"});
    EXPECT_EQ(Stop(), 0);
}

// Each visitor's browser has processes of its own; they go with the visitor, so that a terminal
// that sees visitors for months does not gather them.
TEST_F(KioskVisitors, TheBrowserProcessesOfPastVisitorsEnd) {
    origin.Put("index.html", "<p>start</p>");
    WriteFile(dir / "kiosk.cfg", "[options]\nstart\n" + origin.Url("/index.html") + "\ninternal\n" +
                                     std::to_string(proxyPort) + "\n");
    Start();
    ASSERT_TRUE(WaitForMessage(".log", "Загружен документ: " + origin.Url("/index.html")));
    const auto processes = [&] {
        const std::string list =
            RunOnDisplay(display, "pgrep -P " + std::to_string(child->Pid()) + " -c || true");
        return std::stoi(list);
    };
    const int first = processes();
    for (int visitor = 0; visitor < 6; ++visitor) {
        std::this_thread::sleep_for(2100ms);
        PressButton(display, Button::Home);
    }
    std::this_thread::sleep_for(3s);
    EXPECT_LE(processes(), first);
    EXPECT_EQ(Stop(), 0);
}

}  // namespace
}  // namespace kiosk::testing

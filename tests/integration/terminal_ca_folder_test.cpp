// The folder of the terminal's CA as the built program leaves it: the certificate of the run's own CA
// when some host can be decrypted, never a key, and nothing at all when no host can be.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/kiosk_run.h"
#include "tests/support/test_ca.h"
#include "tests/support/tls_origin.h"

namespace kiosk::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kEarlierCertificate[] = "-----BEGIN CERTIFICATE-----\nan earlier run's\n";

class TerminalCaFolder : public KioskRun {
protected:
    fs::path Folder() const { return config / "kiosk-shell" / "ca"; }
    // What an earlier version left: its CA's key and certificate, and a key file half written.
    void LeaveEarlierFiles() {
        fs::create_directories(Folder());
        WriteFile(Folder() / "ca.key", "-----BEGIN PRIVATE KEY-----\nan earlier version's\n");
        WriteFile(Folder() / "ca.key.new", "-----BEGIN PRIVATE KEY-----\n");
        WriteFile(Folder() / "ca.crt", kEarlierCertificate);
    }
    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder())) names.push_back(entry.path().filename());
        return names;
    }
};

TEST_F(TerminalCaFolder, WithHttpsInspectionOnlyTheNewCertificateIsThereAndItSignsTheLeaves) {
    TestCa testCa;
    TlsOrigin origin(testCa.Issue({"localhost"}));
    origin.Put("index.html", "<html><body>through the run's CA</body></html>");
    WriteFile(dir / "trusted.pem", ReadFile(testCa.CaFile()));
    LeaveEarlierFiles();
    StartWith("https\nall\ncafile\ntrusted.pem\n");
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"ca.crt"});
    const std::string certificate = ReadFile(Folder() / "ca.crt");
    EXPECT_NE(certificate, kEarlierCertificate);
    EXPECT_EQ(certificate.find("PRIVATE"), std::string::npos);

    // curl trusting that certificate alone takes the leaf the proxy shows for the origin.
    ChildProcess curl("/usr/bin/curl",
                      {"-s", "-S", "--max-time", "20", "--cacert", (Folder() / "ca.crt").string(), "-x",
                       "http://127.0.0.1:" + std::to_string(proxyPort),
                       "https://localhost:" + std::to_string(origin.Port()) + "/index.html"},
                      outputDir.str(), (outputDir / "curl.txt").string());
    EXPECT_EQ(curl.WaitForExit(60s), 0);
    EXPECT_EQ(ReadFile(outputDir / "curl.txt"), "<html><body>through the run's CA</body></html>");
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{"ca.crt"});
}

class TerminalCaFolderUnused : public TerminalCaFolder, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalCaFolderUnused, NoCaIsMadeAndEarlierFilesGo) {
    LeaveEarlierFiles();
    StartWith(GetParam());
    EXPECT_EQ(FolderFiles(), std::vector<std::string>{});
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(LogMessages(dir.path(), ".err"), std::vector<std::string>{});
}

// "tunnel", and the default without a script that names a host.
INSTANTIATE_TEST_SUITE_P(
    WhenNoHostCanBeDecrypted, TerminalCaFolderUnused,
    ::testing::Values("https\ntunnel\n",
                      "[document]\nurl\n/index.html\ntext\norigin\ncontinue\nreplace\nkiosk\n"));

}  // namespace
}  // namespace kiosk::testing

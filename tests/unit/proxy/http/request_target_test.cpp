#include "proxy/http/request_target.h"

#include <gtest/gtest.h>

namespace kiosk {
namespace {

struct Case {
    const char* target;
    const char* host;
    const char* port;
    const char* document;
};

TEST(RequestTarget, PassThroughTargetsSplitIntoHostPortAndDocument) {
    const Case cases[] = {
        {"http://example.org/a/b.html?x=1", "example.org", "", "/a/b.html?x=1"},
        {"http://example.org", "example.org", "", "/"},
        {"http://example.org:8080/", "example.org", "8080", "/"},
        {"http://user:secret@example.org/p", "example.org", "", "/p"},  // credentials never go upstream
        {"http://example.org/a#frag", "example.org", "", "/a"},
        {"http://example.org/a?", "example.org", "", "/a"},  // a bare "?" is dropped
        {"http:\\\\example.org\\dir\\f", "example.org", "", "/dir/f"},
        {"http://[::1]:81/x", "::1", "81", "/x"},
        {"http://[2001:db8::1]/", "2001:db8::1", "", "/"},
        {"http://example.org:abc/", "example.org", "abc", "/"},
        // Only "?" starts the query; an "=" stays where it is.
        {"http://example.org/a=b", "example.org", "", "/a=b"},
        {"http://example.org/p=1/q?x=2", "example.org", "", "/p=1/q?x=2"},
        {"/bare/path?q", "", "", "/bare/path?q"},
        {"file", "", "", "file"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const PassThroughTarget parsed = ParsePassThroughTarget(c.target);
        EXPECT_EQ(parsed.host, c.host) << c.target;
        EXPECT_EQ(parsed.port, c.port) << c.target;
        EXPECT_EQ(parsed.document, c.document) << c.target;
    }
}

TEST(RequestTarget, TunnelTargetsDefaultTo443) {
    EXPECT_EQ(ParseTunnelTarget("example.org:8443").port, 8443);
    EXPECT_EQ(ParseTunnelTarget("example.org").port, 443);
    EXPECT_EQ(ParseTunnelTarget("example.org:x").port, 443);
    EXPECT_EQ(ParseTunnelTarget("example.org:8443").host, "example.org");
    // An IPv6 address goes in brackets, which are not part of the host.
    EXPECT_EQ(ParseTunnelTarget("[::1]:8443").host, "::1");
    EXPECT_EQ(ParseTunnelTarget("[::1]:8443").port, 8443);
    EXPECT_EQ(ParseTunnelTarget("[2001:db8::1]").port, 443);
    EXPECT_EQ(ParseTunnelTarget("[2001:db8::1]").host, "2001:db8::1");
    EXPECT_EQ(PortNumber("", 80), 80);
    EXPECT_EQ(PortNumber("8080", 80), 8080);
}

// Written back, an IPv6 host goes in brackets again, and reads back as it was.
TEST(RequestTarget, HostAndPortWriteWhatTunnelTargetsRead) {
    for (const std::string host : {"example.org", "127.0.0.1", "::1", "2001:db8::1"}) {
        const TunnelTarget read = ParseTunnelTarget(HostAndPort(host, 8443));
        EXPECT_EQ(read.host, host);
        EXPECT_EQ(read.port, 8443);
    }
    EXPECT_EQ(UrlHost("::1"), "[::1]");
    EXPECT_EQ(UrlHost("example.org"), "example.org");
}

}  // namespace
}  // namespace kiosk

// The upstream route against scripted loopback peers: byte layouts, every refusal message, and peers
// that answer garbage. The real SOCKS and HTTP proxies are in the integration tests.

#include "proxy/upstream/upstream_connect.h"

#include <gtest/gtest.h>

#include "tests/support/test_peers.h"

namespace kiosk::testing {
namespace {

using Step = ScriptedPeer::Step;

// The failure message of opening client's connection; "(connected)" when it opened.
std::string Failure(const OutboundRoute& client, UpstreamUse use = UpstreamUse::PassThrough) {
    TcpSocket socket;
    try {
        OpenOutboundConnection(client, use, socket);
        return "(connected)";
    } catch (const std::exception& failure) {
        return failure.what();
    }
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) bytes += static_cast<char>(value);
    return bytes;
}

const std::string kGranted5 = Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90});

TEST(UpstreamConnect, AMissingTargetFailsWithItsReasonBeforeAnyConnection) {
    ScriptedPeer socks({{3, Bytes({5, 0})}});
    const SocksProxy proxy = Socks(SocksVersion::Socks5, socks.Port());
    EXPECT_EQ(Failure(Client("", 80)), "Request target without a host.");
    EXPECT_EQ(Failure(Client("", 80, proxy)), "Request target without a host.");
    EXPECT_EQ(Failure(Client("h", 0, proxy)), "Invalid port 0 in the request target.");
    // Ports that do not fit in 16 bits would be cut to another port.
    EXPECT_EQ(Failure(Client("h", 65536 + 80)), "Invalid port 65616 in the request target.");
    EXPECT_EQ(Failure(Client("h", -1, proxy)), "Invalid port -1 in the request target.");
    EXPECT_EQ(socks.Received(), "");
}

TEST(UpstreamConnect, Socks5SendsOneMethodAndTheTargetAsNameOrAddress) {
    ScriptedPeer byName({{3, Bytes({5, 0})}, {4 + 1 + 9 + 2, kGranted5}});
    EXPECT_EQ(Failure(Client("localhost", 8080, Socks(SocksVersion::Socks5, byName.Port()))), "(connected)");
    ScriptedPeer byAddress({{3, Bytes({5, 2})}, {3 + 1 + 2, Bytes({1, 0})}, {4 + 4 + 2, kGranted5}});
    EXPECT_EQ(Failure(Client("10.1.2.3", 443, Socks(SocksVersion::Socks5, byAddress.Port(), "u", "pw"))),
              "(connected)");
    ScriptedPeer byIPv6({{3, Bytes({5, 0})}, {4 + 16 + 2, kGranted5}});
    EXPECT_EQ(Failure(Client("2001:db8::1", 80, Socks(SocksVersion::Socks5, byIPv6.Port()))), "(connected)");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(byName.Received(),
              Bytes({5, 1, 0}) + Bytes({5, 1, 0, 3, 9}) + "localhost" + Bytes({0x1F, 0x90}));
    EXPECT_EQ(byAddress.Received(),
              Bytes({5, 1, 2}) + Bytes({1, 1, 'u', 2, 'p', 'w'}) + Bytes({5, 1, 0, 1, 10, 1, 2, 3, 1, 0xBB}));
    EXPECT_EQ(byIPv6.Received(), Bytes({5, 1, 0}) + Bytes({5, 1, 0, 4, 0x20, 0x01, 0x0D, 0xB8}) +
                                     std::string(11, '\0') + Bytes({1, 0, 80}));
}

TEST(UpstreamConnect, Socks4SendsTheAddressOr4aTheNameWithTheUserId) {
    ScriptedPeer v4({{8 + 2 + 1, Bytes({0, 90, 0, 0, 0, 0, 0, 0})}});
    EXPECT_EQ(Failure(Client("127.0.0.1", 80, Socks(SocksVersion::Socks4, v4.Port(), "me"))), "(connected)");
    ScriptedPeer v4a({{8 + 1 + 10, Bytes({0, 90, 0, 0, 0, 0, 0, 0})}});
    EXPECT_EQ(Failure(Client("host.test", 81, Socks(SocksVersion::Socks4A, v4a.Port()))), "(connected)");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(v4.Received(), Bytes({4, 1, 0, 80, 127, 0, 0, 1, 'm', 'e', 0}));
    EXPECT_EQ(v4a.Received(), Bytes({4, 1, 0, 81, 0, 0, 0, 1, 0}) + "host.test" + Bytes({0}));
}

TEST(UpstreamConnect, Socks4And4aRefuseAnIPv6TargetBeforeAskingTheProxy) {
    ScriptedPeer peer({{9, Bytes({0, 90, 0, 0, 0, 0, 0, 0})}});
    EXPECT_EQ(Failure(Client("::1", 80, Socks(SocksVersion::Socks4, peer.Port()))),
              "IPv6 address ::1 cannot be sent through SOCKS 4.");
    EXPECT_EQ(Failure(Client("2001:db8::1", 80, Socks(SocksVersion::Socks4A, peer.Port()))),
              "IPv6 address 2001:db8::1 cannot be sent through SOCKS 4a.");
    EXPECT_EQ(peer.Received(), "");
}

TEST(UpstreamConnect, EveryRefusalCodeHasItsMessage) {
    const std::vector<std::string> socks5 = {
        "General SOCKS server failure.", "Connection not allowed by ruleset.",
        "Network unreachable.",          "Host unreachable.",
        "Connection refused.",           "TTL expired.",
        "Command not supported.",        "Address type not supported.",
        "Unknown socks error."};
    for (int code = 1; code <= 9; ++code) {
        ScriptedPeer peer({{3, Bytes({5, 0})}, {4 + 4 + 2, Bytes({5, code, 0, 1, 0, 0, 0, 0, 0, 0})}});
        EXPECT_EQ(Failure(Client("1.2.3.4", 80, Socks(SocksVersion::Socks5, peer.Port()))), socks5[code - 1]);
    }
    const std::vector<std::pair<int, std::string>> socks4 = {
        {91, "Request rejected or failed."},
        {92, "Request rejected because SOCKS server cannot connect."},
        {93, "Request rejected because the client program and identd report different user-ids."},
        {94, "Unknown socks error."}};
    for (const auto& [code, message] : socks4) {
        ScriptedPeer peer({{9, Bytes({0, code, 0, 0, 0, 0, 0, 0})}});
        EXPECT_EQ(Failure(Client("1.2.3.4", 80, Socks(SocksVersion::Socks4, peer.Port()))), message);
    }
}

TEST(UpstreamConnect, Socks5MethodAndAuthenticationFailures) {
    ScriptedPeer otherMethod({{3, Bytes({5, 2})}});
    EXPECT_EQ(Failure(Client("h", 80, Socks(SocksVersion::Socks5, otherMethod.Port()))),
              "Invalid socks authentication method.");
    ScriptedPeer noneAcceptable({{3, Bytes({5, 0xFF})}});
    EXPECT_EQ(Failure(Client("h", 80, Socks(SocksVersion::Socks5, noneAcceptable.Port(), "u", "p"))),
              "Invalid socks authentication method.");
    ScriptedPeer silent({{3, ""}});
    EXPECT_EQ(Failure(Client("h", 80, Socks(SocksVersion::Socks5, silent.Port()))),
              "Socks server did not respond.");
    ScriptedPeer rejected({{3, Bytes({5, 2})}, {5, Bytes({1, 1})}});
    EXPECT_EQ(Failure(Client("h", 80, Socks(SocksVersion::Socks5, rejected.Port(), "u", "p"))),
              "Authentication error to socks server.");
    // A name the field cannot hold is not cut to another one.
    ScriptedPeer longName({{3, Bytes({5, 2})}});
    EXPECT_EQ(Failure(Client("h", 80, Socks(SocksVersion::Socks5, longName.Port(), std::string(256, 'u')))),
              "Authentication error to socks server.");
}

TEST(UpstreamConnect, BytesRightAfterAHandshakeReplyBelongToTheConnection) {
    // Bound address given as a name, then the first bytes of the target in the same segment.
    const std::string reply = Bytes({5, 0, 0, 3, 4}) + "host" + Bytes({0, 80}) + "hello";
    ScriptedPeer socks({{3, Bytes({5, 0})}, {4 + 1 + 1 + 2, reply}}, true);
    TcpSocket socket;
    OpenOutboundConnection(Client("h", 80, Socks(SocksVersion::Socks5, socks.Port())), UpstreamUse::Tunnel,
                           socket);
    EXPECT_EQ(ReceiveExactly(socket, 5, kReadTimeout), "hello");

    ScriptedPeer http({{38, "HTTP/1.1 200 Connection established\r\nVia: x\r\n\r\nhello"}});
    TcpSocket tunnel;
    OpenOutboundConnection(Client("h.test", 8443, Http(http.Port(), "u", "p")), UpstreamUse::Tunnel, tunnel);
    EXPECT_EQ(ReceiveExactly(tunnel, 5, kReadTimeout), "hello");
    socket.Close();
    tunnel.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(http.Received().substr(0, 38), "CONNECT h.test:8443 HTTP/1.0\r\nProxy-Au");
}

TEST(UpstreamConnect, GarbageFromAnUpstreamProxyFailsCleanly) {
    const std::string garbage = "HTTP/1.1 400 Bad Request\r\n\r\n";
    for (const SocksVersion version : {SocksVersion::Socks4, SocksVersion::Socks4A, SocksVersion::Socks5}) {
        ScriptedPeer peer({{3, garbage}});
        EXPECT_NE(Failure(Client("h", 80, Socks(version, peer.Port()))), "(connected)");
    }
    // A granted SOCKS 5 reply of an unknown address type cannot be measured.
    ScriptedPeer unknownType({{3, Bytes({5, 0})}, {4 + 1 + 1 + 2, Bytes({5, 0, 0, 9, 1, 2, 3, 4, 5, 6})}});
    EXPECT_EQ(Failure(Client("h", 80, Socks(SocksVersion::Socks5, unknownType.Port()))),
              "Unknown socks error.");
    ScriptedPeer cutShort({{3, Bytes({5, 0})}, {4 + 1 + 1 + 2, Bytes({5, 0, 0})}});
    EXPECT_EQ(Failure(Client("h", 80, Socks(SocksVersion::Socks5, cutShort.Port()))),
              "Connection Closed Gracefully.");
    ScriptedPeer http({{10, "SSH-2.0-OpenSSH\r\n\r\n"}});
    EXPECT_EQ(Failure(Client("h", 443, Http(http.Port())), UpstreamUse::Tunnel), "SSH-2.0-OpenSSH");
    ScriptedPeer endless({{10, "HTTP/1.0 200 OK\r\n" + std::string(20000, 'x')}});
    EXPECT_EQ(Failure(Client("h", 443, Http(endless.Port())), UpstreamUse::Tunnel),
              "Max line length exceeded.");
    ScriptedPeer empty({{10, "\r\n"}});
    EXPECT_EQ(Failure(Client("h", 443, Http(empty.Port())), UpstreamUse::Tunnel),
              "HTTP proxy sent no status line.");
}

TEST(UpstreamConnect, ControlCharactersInAHostNeverReachAProxy) {
    ScriptedPeer peer({{3, Bytes({5, 0})}});
    EXPECT_EQ(Failure(Client(std::string("a\0b", 3), 80, Socks(SocksVersion::Socks4A, peer.Port()))),
              "Socket Error # 11001\r\nHost not found.");
    EXPECT_EQ(Failure(Client("a\r\nX: y", 80, Http(peer.Port())), UpstreamUse::Tunnel),
              "Socket Error # 11001\r\nHost not found.");
    EXPECT_EQ(peer.Received(), "");
}

TEST(UpstreamRequest, AbsoluteTargetAndAuthorizationOnlyThroughAnEnabledHttpProxy) {
    HttpProxy off = Http(3128, "u", "p");
    off.Enabled = false;
    EXPECT_EQ(UpstreamRequestTarget(Client("h", 8080), "/a?b"), "/a?b");
    EXPECT_EQ(UpstreamRequestTarget(Client("h", 8080, off), "/a?b"), "/a?b");
    EXPECT_EQ(UpstreamRequestTarget(Client("h", 8080, Socks(SocksVersion::Socks5, 1080)), "/"), "/");
    EXPECT_EQ(UpstreamRequestTarget(Client("h", 80, Http(3128)), "/a?b"), "http://h/a?b");
    EXPECT_EQ(UpstreamRequestTarget(Client("h", 8080, Http(3128)), "/a?b"), "http://h:8080/a?b");
    EXPECT_EQ(UpstreamRequestTarget(Client("::1", 81, Http(3128)), "/"), "http://[::1]:81/");
    EXPECT_TRUE(UpstreamRequestHeaders(Client("h", 80, off)).empty());
    EXPECT_TRUE(UpstreamRequestHeaders(Client("h", 80, Http(3128))).empty());
    EXPECT_EQ(UpstreamRequestHeaders(Client("h", 80, Http(3128, "Aladdin", "open sesame"))),
              std::vector<std::string>{"Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="});
    EXPECT_EQ(UpstreamRequestHeaders(Client("h", 80, Http(3128, "u", ""))),
              std::vector<std::string>{"Proxy-Authorization: Basic dTo="});
}

}  // namespace
}  // namespace kiosk::testing

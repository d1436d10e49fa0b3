#pragma once
// A real HTTPS peer for tests, built from the `openssl` command line tool: self-signed certificates made at
// test time, and `openssl s_server` run as a child process on 127.0.0.1 on a port it picks itself.
// Nothing here links the TLS library into the tests.

#include "engine/data/result.hpp"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tls_test {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool valid() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// True when the `openssl` command can be started.
bool opensslAvailable();

struct Certificate {
    std::string certificateFile; // PEM, also usable as the only trusted CA
    std::string keyFile;         // PEM, unencrypted
};

// Makes a self-signed certificate for `commonName` with the subjectAltName entries `altNames`
// ("DNS:localhost,IP:127.0.0.1"), valid for a day, as <stem>.crt and <stem>.key in `folder`.
// Fails with why when it could not be made.
engine::Result<Certificate> makeSelfSigned(const std::filesystem::path& folder, const std::string& stem,
                                           const std::string& commonName, const std::string& altNames);

// `openssl s_server` serving one certificate. The first connection that completes its handshake gets
// `reply` (raw HTTP response bytes) as soon as it is set up, whatever it asks; what the peer sends is
// printed to the server's output, which output() reads back. Stopped (SIGTERM, then reaped) on destruction.
class TlsServer {
public:
    // Fails with why when the server could not start or did not report its port within `timeoutMs`.
    static engine::Result<std::unique_ptr<TlsServer>> start(const Certificate& certificate, const std::string& reply,
                                                            int timeoutMs = 5000);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::uint16_t port() const { return port_; }
    // Everything the server printed so far, waiting up to `timeoutMs` for `needle` to appear in it.
    const std::string& waitForOutput(const std::string& needle, int timeoutMs);
    // Everything the server printed so far, without waiting.
    const std::string& output();

private:
    TlsServer() = default;
    // Reads what is there, waiting at most `timeoutMs`; false once the output is closed.
    bool readSome(int timeoutMs);

    pid_t pid_ = -1;
    int input_ = -1;  // the server's standard input
    int output_ = -1; // the server's standard output and error
    std::uint16_t port_ = 0;
    std::string printed_;
};

} // namespace tls_test

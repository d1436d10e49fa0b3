/*
 * Runs the openssl command as a child process to make certificates and to act as a TLS server for
 * tests. TlsServer::start connects two pipes to the child, waits for the line naming its port,
 * then writes the reply into its input. Whatever the child prints is gathered in printed_ by
 * readSome, which start, waitForOutput and output all go through. Children are collected with
 * reap, so none stays behind as a zombie.
 */
#include "tests/engine/net/tlsServer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

// POSIX leaves it to the program to declare this variable; passing it on gives the child the same
// environment.
extern char** environ;

namespace tls_test {

namespace {

using Clock = std::chrono::steady_clock;

// Resetting to -1 makes a second call harmless; closing the old number again could hit an
// unrelated file that has since been given it.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Closes the file actions and the pipes left open on every path out of a spawn.
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    // A copy would destroy the same file actions twice.
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

// Starts `openssl <arguments>` with the given standard input and output (stderr goes with stdout);
// -1 for either means /dev/null. The child's id, or a failure with errno's text.
engine::Result<pid_t> spawnOpenssl(const std::vector<std::string>& arguments, int input, int output) {
    std::vector<std::string> words = {"openssl"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words has to be complete before this loop
    // and unchanged until the spawn.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnActions spawn;
    // The copy made by dup2 does not inherit close-on-exec, so the child keeps its standard
    // streams while the O_CLOEXEC pipe ends vanish from it.
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&spawn.actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output >= 0)
        posix_spawn_file_actions_adddup2(&spawn.actions, output, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&spawn.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // File actions run in the order they were added. This one must follow the redirection of
    // stdout, or stderr would go to the parent's stdout instead.
    posix_spawn_file_actions_adddup2(&spawn.actions, STDOUT_FILENO, STDERR_FILENO);

    pid_t pid = -1;
    // posix_spawnp returns the error number itself and need not set errno, so the messages below
    // are made from failed.
    const int failed = posix_spawnp(&pid, "openssl", &spawn.actions, nullptr, argv.data(), environ);
    if (failed != 0)
        return engine::Failure{failed == ENOENT ? "the openssl command is not installed"
                                                : "openssl could not be started: " + std::string(std::strerror(failed))};
    return pid;
}

// Waits for a child to end; its exit code, or -1 when it did not exit normally.
int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal may interrupt the wait while the child still runs; only other errors end it.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TempFolder::TempFolder() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "tlsTest-XXXXXX").string();
    if (error) return;
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards. On
    // failure path_ stays empty and valid() is false.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool opensslAvailable() {
    const auto pid = spawnOpenssl({"version"}, -1, -1);
    return pid && *pid > 0 && reap(*pid) == 0;
}

engine::Result<Certificate> makeSelfSigned(const std::filesystem::path& folder, const std::string& stem,
                                           const std::string& commonName, const std::string& altNames) {
    const std::string certificateFile = (folder / (stem + ".crt")).string();
    const std::string keyFile = (folder / (stem + ".key")).string();
    // A P-256 key: as good as RSA for the check and made in a few milliseconds.
    const auto pid = spawnOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                    "-nodes", "-days", "1", "-subj", "/CN=" + commonName, "-addext",
                                    "subjectAltName=" + altNames, "-keyout", keyFile, "-out", certificateFile},
                                  -1, -1);
    if (!pid) return engine::Failure{pid.error()};
    const int code = reap(*pid);
    std::error_code error;
    // A zero exit code alone is not enough; both files must also exist before their paths are
    // handed out.
    if (code != 0 || !std::filesystem::exists(certificateFile, error) || !std::filesystem::exists(keyFile, error))
        return engine::Failure{"openssl req could not make the certificate for " + commonName + " (exit " +
                               std::to_string(code) + ")"};
    return Certificate{certificateFile, keyFile};
}

engine::Result<std::unique_ptr<TlsServer>> TlsServer::start(const Certificate& certificate, const std::string& reply,
                                                            int timeoutMs) {
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
        // The message is built before the descriptors are closed, because close may change errno.
        // If just the second pipe failed, the first pair is open and the loop closes it, skipping
        // the -1 entries.
        engine::Failure failure{"no pipe for openssl s_server: " + std::string(std::strerror(errno))};
        for (int* fd : {&input[0], &input[1], &output[0], &output[1]}) closeFd(*fd);
        return failure;
    }
    // From here the server object owns the parent's pipe ends and later the child, so each early
    // return below cleans up through its destructor.
    std::unique_ptr<TlsServer> server(new TlsServer());
    server->input_ = input[1];
    server->output_ = output[0];
    // Port 0: the server binds a free port itself and prints it ("ACCEPT 127.0.0.1:<port>"), so no other
    // process can take the port between choosing and binding it.
    const auto pid = spawnOpenssl(
        {"s_server", "-accept", "127.0.0.1:0", "-cert", certificate.certificateFile, "-key", certificate.keyFile},
        input[0], output[1]);
    // The child has its own copies of these ends. If the parent kept output[1] open, reading would
    // never reach the end of the output after the server had died.
    closeFd(input[0]);
    closeFd(output[1]);
    if (!pid) return engine::Failure{pid.error()};
    server->pid_ = *pid;

    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string marker = "ACCEPT ";
    while (true) {
        const auto at = server->printed_.find(marker);
        const auto end = at == std::string::npos ? at : server->printed_.find('\n', at);
        if (end != std::string::npos) {
            const std::string address = server->printed_.substr(at + marker.size(), end - at - marker.size());
            const auto colon = address.rfind(':');
            const long port = colon == std::string::npos ? 0 : std::strtol(address.c_str() + colon + 1, nullptr, 10);
            if (port <= 0 || port > 65535)
                return engine::Failure{"openssl s_server did not report the port it listens on: \"" + address + "\""};
            server->port_ = static_cast<std::uint16_t>(port);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return engine::Failure{"openssl s_server did not start listening in time; it printed: " + server->printed_};
        if (!server->readSome(static_cast<int>(left)))
            return engine::Failure{"openssl s_server ended before listening; it printed: " + server->printed_};
    }
    // Listening and alive: the reply waits in its input until a connection is set up.
    if (::write(server->input_, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
        return engine::Failure{"the reply could not be handed to openssl s_server"};
    return server;
}

TlsServer::~TlsServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        reap(pid_);
    }
    closeFd(input_);
    closeFd(output_);
}

// True means that reading may go on, not that something arrived: a timeout and an interrupted call
// return true as well. Callers therefore keep their own deadline or poll first.
bool TlsServer::readSome(int timeoutMs) {
    if (output_ < 0) return false;
    pollfd watched{output_, POLLIN, 0};
    const int ready = ::poll(&watched, 1, timeoutMs);
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[4096];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) {
        // Closing sets output_ to -1, which ends the loop in output() and makes later calls return
        // false at once.
        closeFd(output_);
        return false;
    }
    printed_.append(buffer, static_cast<std::size_t>(got));
    return true;
}

const std::string& TlsServer::waitForOutput(const std::string& needle, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The search covers all output since the start, so text that came earlier is found without
    // waiting. On a timeout the output is returned without the needle, and the caller has to look
    // for it.
    while (printed_.find(needle) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || !readSome(static_cast<int>(left))) break;
    }
    return printed_;
}

const std::string& TlsServer::output() {
    while (output_ >= 0) {
        pollfd watched{output_, POLLIN, 0};
        // The poll without waiting comes first because readSome returns true when nothing is
        // there, which would keep this loop spinning.
        if (::poll(&watched, 1, 0) <= 0 || !readSome(0)) break;
    }
    return printed_;
}

} // namespace tls_test

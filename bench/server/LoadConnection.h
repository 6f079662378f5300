#pragma once

#include <QtGlobal>
#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

// One keep-alive connection that posts a prepared request and reads each answer into a buffer
// it reuses, in large reads: next to the server's work on an answer of a megabyte, the
// client's must stay small. It opens the connection again when the server ends it.
class LoadConnection
{
public:
    LoadConnection(int port, std::string request) : m_port(port), m_request(std::move(request)) {}
    ~LoadConnection() { Close(); }
    LoadConnection(const LoadConnection&) = delete;
    LoadConnection& operator=(const LoadConnection&) = delete;

    // Posts the request and reads the answer; false when the connection failed. A kept-alive
    // connection that the server closed before any of the answer came (its idle time ran out
    // while this client was still reading the last answer) is opened again and the request
    // posted once more, as HTTP clients do.
    bool Exchange()
    {
        const bool reused = m_socket >= 0;
        if (m_socket < 0 && !Open())
            return false;
        if (!SendAll()) {
            Close();
            return reused && Again();
        }
        m_length = 0;
        std::size_t headerEnd = std::string::npos;
        while ((headerEnd = Read().find("\r\n\r\n")) == std::string::npos) {
            if (!ReadSome())
                return reused && m_length == 0 && Again();
        }
        m_headerAt = std::chrono::steady_clock::now();
        const std::string header = m_buffer.substr(0, headerEnd);
        m_status = header.size() > 12 ? std::atoi(header.c_str() + 9) : 0;
        const std::size_t length =
            std::size_t(std::atoll(HeaderValue(header, "content-length").c_str()));
        m_bodyStart = headerEnd + 4;
        while (m_length < m_bodyStart + length) {
            if (!ReadSome())
                return false;
        }
        if (HeaderValue(header, "connection") == std::string_view("close"))
            Close();
        return true;
    }

    // Room for answers of up to this many bytes, its memory touched: an answer read into fresh
    // memory would time this client's page faults with the server's work.
    void Reserve(std::size_t bytes)
    {
        if (m_buffer.size() < bytes)
            m_buffer.resize(bytes);
    }

    int Status() const { return m_status; }
    // When the last answer's header had come.
    std::chrono::steady_clock::time_point HeaderAt() const { return m_headerAt; }
    // How often the server had closed the connection before a request.
    int Reopens() const { return m_reopens; }
    std::string_view Body() const { return Read().substr(m_bodyStart); }

private:
    bool Open()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        if (m_socket < 0 ||
            ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            Close();
            return false;
        }
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        return true;
    }

    bool Again()
    {
        ++m_reopens;
        return Exchange();
    }

    void Close()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }

    bool SendAll()
    {
        for (std::size_t sent = 0; sent < m_request.size();) {
            const ssize_t n =
                ::send(m_socket, m_request.data() + sent, m_request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += std::size_t(n);
        }
        return true;
    }

    // What of the answer has come.
    std::string_view Read() const { return std::string_view(m_buffer).substr(0, m_length); }

    // The buffer only grows (zeroed once), so that no read pays for clearing room.
    bool ReadSome()
    {
        constexpr std::size_t kChunk = 256 * 1024;
        if (m_buffer.size() < m_length + kChunk)
            m_buffer.resize(std::max(m_buffer.size() * 2, m_length + kChunk));
        const ssize_t n = ::recv(m_socket, m_buffer.data() + m_length, kChunk, 0);
        m_length += std::size_t(std::max<ssize_t>(n, 0));
        if (n <= 0)
            Close();
        return n > 0;
    }

    // The value of a header line (the name in lower case), or "" without it.
    static std::string HeaderValue(const std::string& header, const char* name)
    {
        std::string lower = header;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const std::size_t at = lower.find("\r\n" + std::string(name) + ":");
        if (at == std::string::npos)
            return {};
        std::size_t from = at + 3 + std::strlen(name);
        while (from < lower.size() && lower[from] == ' ')
            ++from;
        return lower.substr(from, lower.find("\r\n", from) - from);
    }

    const int m_port;
    const std::string m_request;
    int m_socket = -1;
    std::string m_buffer;
    std::size_t m_length = 0; // of the answer in m_buffer
    std::size_t m_bodyStart = 0;
    int m_status = 0;
    int m_reopens = 0;
    std::chrono::steady_clock::time_point m_headerAt;
};

#include "GatewayConnection.h"

#include "ServerLog.h"

#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/http.hpp>
#include <boost/optional.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace qvserver
{
namespace
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Request = http::request<http::string_body>;

// The buffers an answer is enciphered into as it is sent, reused from one answer to the next
// (a few are kept free for the workers, not one per open connection).
struct PieceBuffers {
    QByteArray plain;
    QByteArray out;
};

class PieceBufferPool
{
public:
    static constexpr std::size_t kFree = 16;

    std::unique_ptr<PieceBuffers> Take()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<PieceBuffers> buffers = std::move(m_free.back());
                m_free.pop_back();
                return buffers;
            }
        }
        auto buffers = std::make_unique<PieceBuffers>();
        buffers->plain.reserve(SharedAnswer::kPieceBytes + SharedAnswer::kPieceBytes / 8);
        buffers->out.reserve((SharedAnswer::kPieceBytes + SharedAnswer::kPieceBytes / 8) / 3 * 4);
        return buffers;
    }

    void Give(std::unique_ptr<PieceBuffers> buffers)
    {
        if (!buffers)
            return;
        buffers->plain.resize(0);
        buffers->out.resize(0);
        const std::lock_guard lock(m_mutex);
        if (m_free.size() < kFree)
            m_free.push_back(std::move(buffers));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<PieceBuffers>> m_free;
};

PieceBufferPool& Pool()
{
    static PieceBufferPool pool;
    return pool;
}

// An answer's body: two spans written one after the other (a shared answer's first part and its
// own rest; they point into the answer's bytes, which the connection holds until it is
// written), then the rest of an answer that is not kept, written and enciphered a piece at a
// time into the connection's buffers as the socket takes it.
struct AnswerBody {
    struct value_type {
        asio::const_buffer first;
        asio::const_buffer second;
        SharedAnswer::Sending* rest = nullptr;
        const SharedAnswer::Cipher* cipher = nullptr;
        PieceBuffers* buffers = nullptr;
        // What first and second lie in, let go once they are written and the rest is made: a
        // board's shared bytes of a few writes ago are not held while the rest is sent.
        QByteArray* held[2] = {};
    };

    static std::uint64_t size(const value_type& body)
    {
        return body.first.size() + body.second.size() +
               (body.rest ? std::uint64_t(body.rest->restBytes) : 0);
    }

    class writer
    {
    public:
        using const_buffers_type = std::array<asio::const_buffer, 2>;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : m_body(body)
        {
        }
        void init(beast::error_code& error) { error = {}; }
        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& error)
        {
            error = {};
            if (!m_spansWritten) {
                m_spansWritten = true;
                return std::make_pair(const_buffers_type{m_body.first, m_body.second},
                                      m_body.rest != nullptr);
            }
            if (!m_body.rest || m_done)
                return boost::none;
            for (QByteArray* held : m_body.held) {
                if (held)
                    *held = QByteArray();
            }
            PieceBuffers& buffers = *m_body.buffers;
            buffers.out.resize(0);
            if (!EncipherNextPiece(*m_body.rest->rest, *m_body.cipher, m_body.rest->chain,
                                   buffers.plain, buffers.out, m_done)) {
                error = beast::errc::make_error_code(beast::errc::io_error);
                return boost::none;
            }
            return std::make_pair(
                const_buffers_type{
                    asio::const_buffer(buffers.out.constData(), std::size_t(buffers.out.size())),
                    asio::const_buffer()},
                !m_done);
        }

    private:
        const value_type& m_body;
        bool m_spansWritten = false;
        bool m_done = false;
    };
};
using Response = http::response<AnswerBody>;
using std::chrono::seconds;

constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr std::size_t kReadChunk = 4096;
// How long a closing connection's unread input is still drained, so that the client sees the
// answer instead of a reset.
constexpr int kLingerSeconds = 2;

// The target's path, percent-decoded and lower-cased; the query is not part of it.
QByteArray LowerPath(beast::string_view target)
{
    target = target.substr(0, target.find('?'));
    return QByteArray::fromPercentEncoding(
               QByteArray::fromRawData(target.data(), qsizetype(target.size())))
        .toLower();
}

// Any path ending in /XMLGW2.asp, without regard to case.
bool IsPagePath(beast::string_view target)
{
    return LowerPath(target).endsWith("/xmlgw2.asp");
}

// The client's "Open Quorvane Browser Interface" opens the path /browse under the server's
// address (the user's name in the query, which the page does not read).
bool IsBrowsePath(beast::string_view target)
{
    return LowerPath(target).endsWith("/browse");
}

// The browser interface is not built: the page says so.
GatewayPage::Answer BrowsePage()
{
    GatewayPage::Answer answer;
    answer.body = QByteArrayLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
        "<title>Quorvane</title></head>\n<body>\n<h1>Quorvane</h1>\n"
        "<p>The browser interface is not available on this server. Please use the Quorvane "
        "program to see and change statuses.</p>\n</body>\n</html>\n");
    answer.contentType = QByteArrayLiteral("text/html; charset=utf-8");
    return answer;
}

bool StartsWithNoCase(beast::string_view text, beast::string_view prefix)
{
    return text.size() >= prefix.size() && beast::iequals(text.substr(0, prefix.size()), prefix);
}

GatewayPage::Answer RunPage(GatewayPage& page, const Request& request, const QString& address,
                            bool onConnectionLoop)
{
    try {
        const beast::string_view cookie = request[http::field::cookie];
        const beast::string_view requestId = request[GatewayPage::kRequestIdHeader];
        return page.Handle(QByteArrayView(request.body().data(), qsizetype(request.body().size())),
                           QByteArrayView(cookie.data(), qsizetype(cookie.size())), address,
                           onConnectionLoop,
                           QByteArrayView(requestId.data(), qsizetype(requestId.size())));
    } catch (const std::exception& error) {
        qCCritical(serverLog).noquote() << "request failed:" << QString::fromUtf8(error.what());
    } catch (...) {
        qCCritical(serverLog).noquote() << "request failed: unknown failure";
    }
    return GatewayPage::Answer::Plain(500, "Server error\n");
}

template <class Stream> class Connection : public std::enable_shared_from_this<Connection<Stream>>
{
public:
    Connection(Stream stream, ConnectionContext& context, QString address)
        : m_stream(std::move(stream)), m_context(context), m_address(std::move(address))
    {
    }
    ~Connection()
    {
        Pool().Give(std::move(m_buffers));
        m_context.closed(m_address);
    }

    auto Executor() { return m_stream.get_executor(); }

    void Start()
    {
        if constexpr (std::is_same_v<Stream, TlsStream>) {
            Lowest().expires_after(seconds(m_context.settings.readTimeoutSeconds));
            m_stream.async_handshake(asio::ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code error) {
                                         if (!error)
                                             self->AwaitRequest();
                                     });
        } else {
            AwaitRequest();
        }
    }

private:
    const GatewaySettings& Settings() const { return m_context.settings; }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(m_stream); }

    // Waits for a request's first byte: the read deadline on a new connection, the keep-alive
    // time between requests. A pipelined request is already in the buffer.
    void AwaitRequest()
    {
        if (m_buffer.size() > 0)
            return ReadHeader();
        Lowest().expires_after(
            seconds(m_served == 0 ? Settings().readTimeoutSeconds : Settings().keepAliveSeconds));
        m_stream.async_read_some(
            m_buffer.prepare(kReadChunk),
            [self = this->shared_from_this()](beast::error_code error, std::size_t read) {
                if (error)
                    return;
                self->m_buffer.commit(read);
                self->ReadHeader();
            });
    }

    // The header and then the body must arrive within the read deadline from the first byte.
    void ReadHeader()
    {
        m_parser.emplace();
        m_parser->header_limit(kHeaderLimit);
        m_parser->body_limit(std::uint64_t(Settings().maxRequestBytes));
        if (beast::error_code error; ParsedFromBuffer(error))
            return OnHeader(error);
        Lowest().expires_after(seconds(Settings().readTimeoutSeconds));
        http::async_read_header(
            m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                self->OnHeader(error);
            });
    }

    void OnHeader(beast::error_code error)
    {
        if (error)
            return Refuse(error);
        const Request& request = m_parser->get();
        m_version = request.version();
        const auto length = m_parser->content_length();
        if (length && *length > std::uint64_t(Settings().maxRequestBytes))
            return Answer(GatewayPage::Answer::Plain(413, "Request too large\n"), false);
        if (StartsWithNoCase(request[http::field::content_type], "multipart/")) {
            qCWarning(serverLog).noquote()
                << "request from" << m_address << "with a multipart body";
            return Answer(GatewayPage::Answer::Plain(400, "Bad request\n"), false);
        }
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            auto goOn = std::make_shared<http::response<http::empty_body>>(http::status::continue_,
                                                                           request.version());
            return http::async_write(
                m_stream, *goOn,
                [self = this->shared_from_this(), goOn](beast::error_code error, std::size_t) {
                    if (!error)
                        self->ReadBody();
                });
        }
        ReadBody();
    }

    void ReadBody()
    {
        m_parser->eager(true);
        if (beast::error_code error; ParsedFromBuffer(error))
            return error ? Refuse(error) : Dispatch();
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                             if (error)
                                 return self->Refuse(error);
                             self->Dispatch();
                         });
    }

    // Parses what the buffer holds already, without a read on the socket: true when the
    // parser is through (the header, or the whole request once eager) or failed (error).
    // A small request comes whole in one read, and is answered without waiting again.
    bool ParsedFromBuffer(beast::error_code& error)
    {
        while (!(m_parser->eager() ? m_parser->is_done() : m_parser->is_header_done())) {
            if (m_buffer.size() == 0)
                return false;
            const std::size_t used = m_parser->put(m_buffer.data(), error);
            m_buffer.consume(used);
            if (error == http::error::need_more) {
                error = {};
                return false;
            }
            if (error)
                return true;
            if (used == 0)
                return false;
        }
        return true;
    }

    // A request that cannot be read: too large or malformed is answered, a time-out or a
    // connection gone is closed.
    void Refuse(beast::error_code error)
    {
        if (error == http::error::body_limit)
            return Answer(GatewayPage::Answer::Plain(413, "Request too large\n"), false);
        const bool malformed =
            error.category() == http::make_error_code(http::error::bad_method).category() &&
            error != http::error::end_of_stream && error != http::error::partial_message;
        if (malformed)
            return Answer(GatewayPage::Answer::Plain(400, "Bad request\n"), false);
    }

    void Dispatch()
    {
        Request request = m_parser->release();
        const bool keepAlive = request.keep_alive() && m_served + 1 < Settings().keepAliveRequests;
        if (request.method() == http::verb::get && IsBrowsePath(request.target()))
            return Answer(BrowsePage(), keepAlive);
        if (request.method() != http::verb::post || !IsPagePath(request.target()))
            return Answer(GatewayPage::Answer::Plain(404, "Not found\n"), keepAlive);
        GatewayPage::Answer answer = RunPage(m_context.page, request, m_address, true);
        if (!answer.deferred)
            return Answer(std::move(answer), keepAlive);
        auto held = std::make_shared<Request>(std::move(request));
        asio::post(m_context.slow, [self = this->shared_from_this(), held, keepAlive] {
            GatewayPage::Answer answer =
                RunPage(self->m_context.page, *held, self->m_address, false);
            asio::post(self->Executor(), [self, answer = std::move(answer), keepAlive]() mutable {
                self->Answer(std::move(answer), keepAlive);
            });
        });
    }

    void Answer(GatewayPage::Answer answer, bool keepAlive)
    {
        ++m_served;
        m_response = std::make_shared<Response>(http::status(answer.status), m_version);
        m_response->set(http::field::cache_control, "no-store");
        if (!answer.setCookie.isEmpty())
            m_response->set(http::field::set_cookie, answer.setCookie.toStdString());
        m_response->set(http::field::content_type, answer.contentType.toStdString());
        m_body = std::move(answer.body);
        m_tail = std::move(answer.bodyTail);
        const qsizetype length = answer.bodyLength < 0 ? m_body.size() : answer.bodyLength;
        m_rest = std::move(answer.rest);
        if (m_rest && !m_buffers)
            m_buffers = Pool().Take();
        m_response->body() = {asio::const_buffer(m_body.constData(), std::size_t(length)),
                              asio::const_buffer(m_tail.constData(), std::size_t(m_tail.size())),
                              m_rest.get(),
                              answer.cipher,
                              m_buffers.get(),
                              {&m_body, &m_tail}};
        m_response->keep_alive(keepAlive);
        m_response->prepare_payload();
        m_serializer.emplace(*m_response);
        WriteSome(keepAlive);
    }

    // The answer written a part at a time, each within the write time-out: an answer enciphered
    // as it is sent takes as long as its pieces take to make.
    void WriteSome(bool keepAlive)
    {
        Lowest().expires_after(seconds(Settings().writeTimeoutSeconds));
        http::async_write_some(
            m_stream, *m_serializer,
            [self = this->shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                if (!error && !self->m_serializer->is_done())
                    return self->WriteSome(keepAlive);
                self->m_serializer.reset();
                self->m_rest.reset();
                Pool().Give(std::move(self->m_buffers));
                if (error)
                    return;
                if (keepAlive)
                    return self->AwaitRequest();
                self->Linger();
            });
    }

    // Ends the connection after its last answer: no more writes, the unread rest drained.
    void Linger()
    {
        beast::error_code ignored;
        Lowest().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        Lowest().expires_after(seconds(kLingerSeconds));
        Drain();
    }

    void Drain()
    {
        Lowest().async_read_some(asio::buffer(m_drain), [self = this->shared_from_this()](
                                                            beast::error_code error, std::size_t) {
            if (!error)
                self->Drain();
        });
    }

    Stream m_stream;
    ConnectionContext& m_context;
    const QString m_address;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::shared_ptr<Response> m_response;
    std::optional<http::response_serializer<AnswerBody>> m_serializer; // of m_response
    QByteArray m_body;                                                 // of m_response
    QByteArray m_tail;
    std::shared_ptr<SharedAnswer::Sending> m_rest; // of m_response
    std::unique_ptr<PieceBuffers> m_buffers;       // while m_rest is sent
    std::array<char, kReadChunk> m_drain;
    unsigned m_version = 11;
    int m_served = 0;
};

} // namespace

template <class Stream>
void ServeConnection(Stream stream, ConnectionContext& context, QString address)
{
    auto connection =
        std::make_shared<Connection<Stream>>(std::move(stream), context, std::move(address));
    asio::post(connection->Executor(), [connection] { connection->Start(); });
}

template void ServeConnection<PlainStream>(PlainStream, ConnectionContext&, QString);
template void ServeConnection<TlsStream>(TlsStream, ConnectionContext&, QString);

} // namespace qvserver

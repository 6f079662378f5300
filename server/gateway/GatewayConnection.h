#pragma once

#include "GatewayServer.h"

#include <QString>
#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <functional>

namespace qvserver
{

// What the connections of one server share.
struct ConnectionContext {
    const GatewaySettings& settings;
    GatewayPage& page;
    std::function<void(const QString& address)> closed; // called once per connection, as it ends
    // Runs the requests the page defers: those that would hold the loop (a password hash, a
    // board read anew).
    boost::asio::any_io_executor slow;
};

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

// Serves one accepted connection on its stream's event loop until it ends: requests one after
// another (a pipelined one waits in the buffer until the answer before it is written), each
// within its deadline. A complete request runs the page on the loop's thread, one that checks a
// password or reads a board anew on the slow executor (the connection resumes on its loop with the
// answer); reading and writing never wait on the thread, so a slow or idle client holds none.
template <class Stream>
void ServeConnection(Stream stream, ConnectionContext& context, QString address);

extern template void ServeConnection<PlainStream>(PlainStream, ConnectionContext&, QString);
extern template void ServeConnection<TlsStream>(TlsStream, ConnectionContext&, QString);

} // namespace qvserver

#pragma once
// The server's date and time.

#include <QString>

// "yyyy-mm-ddhh:mm:ss" from the server, or "" on failure.
QString LIB_GetServerDate();

// While one lives, the server's date and time is read at its first use and that reading
// serves every later one: a command that stamps many rows reads the server's clock once,
// not a round trip a row. One inside another leaves the outer one's reading.
class ServerDateOnce
{
public:
    ServerDateOnce();
    ~ServerDateOnce();
    ServerDateOnce(const ServerDateOnce &) = delete;
    ServerDateOnce &operator=(const ServerDateOnce &) = delete;

private:
    bool m_outer;
};

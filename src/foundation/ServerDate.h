#pragma once
// The server's date and time.

#include <QString>

// "yyyy-mm-ddhh:mm:ss" from the server, or "" on failure.
QString LIB_GetServerDate();

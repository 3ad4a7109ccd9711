#pragma once
// The server's clock, as every procedure that stamps a row reads it.

#include "platform/Database.h"

#include <QString>

namespace server {

// "yyyy-mm-ddhh:mm:ss" (the date immediately followed by the time), or empty with the
// connection's error set when the query fails.
QString serverNow(platform::Database &db);
// The SQL expression that gives that text, for a statement that reads the clock
// along with its own work.
QString serverNowExpression(platform::Engine engine);

} // namespace server

#include "foundation/LibDb.h"

// Apart from the database code: a program that only reads and prints records (the
// record dump) links the record code without the client's database, windows and
// printing, and starts without loading their libraries.
bool g_blnWideMarc = false;

#pragma once

// "--set-db-password": reads the database password from standard input (without echo on
// a terminal, asked twice) and stores it scrambled in the settings file.
int runSetDbPassword();

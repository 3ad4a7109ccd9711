#pragma once
// Makes the property-account window available to the main window's command.
void LIB_RegisterStorageNumberWindows();

#pragma once
// Makes the property-account window and the bound-volume storage window available to the
// main window's commands.
void LIB_RegisterStorageNumberWindows();

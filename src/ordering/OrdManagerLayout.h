#pragma once
// The order workspace's bars, menus and status panels as data.

#include "platform/DockFrame.h"

DockLayout ordManagerLayout();

#pragma once
// printable() is the platform's, for the course log too; messages of app/ include it from here.
#include "platform/printable.hpp"

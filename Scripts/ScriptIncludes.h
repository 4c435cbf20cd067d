#pragma once
// Every behaviour of the module; the script generator adds a line for each new one.
#include "AllScripts/Bobber.h"
#include "AllScripts/ContactGlow.h"
#include "AllScripts/Spinner.h"

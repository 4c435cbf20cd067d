#pragma once
// Every behaviour of the module; the script generator adds a line for each new one.
#include "AllScripts/Bobber.h"
#include "AllScripts/CrateCounter.h"
#include "AllScripts/PauseSwitch.h"
#include "AllScripts/RayProbe.h"
#include "AllScripts/Spawner.h"
#include "AllScripts/ContactGlow.h"
#include "AllScripts/Spinner.h"
#include "AllScripts/TitleText.h"
#include "AllScripts/Walker.h"

#include "EngineComponentIncludes.h"
#include "ScriptIncludes.h"

namespace Script
{
// The registry comes first: the script instances below register with it as they are made.
ScriptManager gScriptManager;
ScriptManager* ScriptManager::manager = &gScriptManager;

// One instance of each script; the script generator adds a line for each new one above the
// closing brace.
	Bobber Bobber1;
	ContactGlow ContactGlow1;
	CrateCounter CrateCounter1;
	PauseSwitch PauseSwitch1;
	RayProbe RayProbe1;
	Spawner Spawner1;
	Spinner Spinner1;
	TitleText TitleText1;
	Walker Walker1;
}

# The behaviour sources of the script module, one a line; the script generator adds new ones
# before the closing parenthesis.
set(SCRIPT_SOURCES
  AllScripts/Bobber.cpp
  AllScripts/CrateCounter.cpp
  AllScripts/PauseSwitch.cpp
  AllScripts/RayProbe.cpp
  AllScripts/Spawner.cpp
  AllScripts/ContactGlow.cpp
  AllScripts/Spinner.cpp
  AllScripts/TitleText.cpp
  AllScripts/Walker.cpp
)

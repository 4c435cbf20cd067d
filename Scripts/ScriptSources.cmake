# The behaviour sources of the script module, one a line; the script generator adds new ones
# before the closing parenthesis.
set(SCRIPT_SOURCES
  AllScripts/Bobber.cpp
  AllScripts/ContactGlow.cpp
  AllScripts/Spinner.cpp
)

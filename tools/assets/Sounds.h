#pragma once
#include <string>
#include <vector>

// The asset tool's sound commands: generated sounds and bank manifests for fixtures and the
// sample game.
namespace Assets {

// sound tone SECONDS FREQ OUT | sound chirp SECONDS FROM TO OUT | sound noise SECONDS OUT
// (OUT ends in .ogg for Ogg Vorbis or .wav for 16-bit WAV). Returns the exit status.
int SoundCommand(const std::vector<std::string>& args);

// bank OUT.bank PATH=FILE[,loop][,volume=V][,fadeout=S][,param=NAME:MIN:MAX:DEFAULT]...
int BankCommand(const std::vector<std::string>& args);

}  // namespace Assets

// The recipe of each of the bank's clips, one function a clip; sound_bank.cpp names them.
//
// Rules they keep (instruments.h): C major at 120 bpm, fixed seeds, levels relative with the
// peak set at the end by Finish(kPeakDbfs). One-shots start and end at silence; loops last a
// whole number of beats and their end flows into their start.
#pragma once

#include "sounds/synth.h"

namespace sounds::recipes {

// effects.cpp: the buttons, the reels, the line wins, the move-up, the bonus games' chests,
// coffins and count ticks.
Pcm ButtonClick();
Pcm ReelsSpinLoop();
Pcm ReelsSpinEnd();
Pcm ReelStop();
Pcm LineWin();
Pcm MultiLineWin();
Pcm MoveUp();
Pcm ChestOpen();
Pcm CoffinOpen();
Pcm ChestSelect();
Pcm Blip();

// fanfares.cpp: the big-win fanfares.
Pcm BigWinBig();
Pcm BigWinHuge();
Pcm BigWinEpic();

// voices.cpp: the spoken words.
Pcm VoiceYeehaw();
Pcm VoiceGiddyup();
Pcm VoiceHowdy();
Pcm VoiceEureka();
Pcm VoiceYippee();

// saloon_tune.cpp, treasure_hunt_tune.cpp, advert_jingle.cpp, title_tune.cpp: the music.
Pcm MusicSaloon();
Pcm MinigameMusic();
Pcm MinigameEnd();
Pcm AdJingle();
Pcm MusicTitle();
Pcm MusicTitleEnd();

}  // namespace sounds::recipes

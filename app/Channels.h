#pragma once
#include "capture/Channel.h"

class TForm1;

// The two channels' members, as the window's unit holds them.
capture::Channel ChannelOf(TForm1& form, int number);
capture::SetupContext SetupContextOf(TForm1& form);

// Camera set-up buttons.
#include "app/Channels.h"
#include "app/Form1.h"
#include "capture/ConnectChannel.h"

// Camera 1 has this one button, while BindEvents ties both Button4 and Button7 to Button9Click for
// camera 2.
void TForm1::Button1Click(platform::TObject*) { capture::ConnectChannel(ChannelOf(*this, 1), SetupContextOf(*this)); }
void TForm1::Button9Click(platform::TObject*) { capture::ConnectChannel(ChannelOf(*this, 2), SetupContextOf(*this)); }

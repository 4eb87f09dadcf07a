// The interval counter: the start button and the counter's tick.
#include "app/Form1.h"
#include "app/Unit1.h"
#include "counter/IntervalMath.h"
#include "platform/core/RuntimeClock.h"
#include "platform/numbers/Conversions.h"

using namespace platform;

void TForm1::Button6Click(TObject*) {
    if (Edit1->Text().empty()) return;
    Timer2->SetEnabled(true);
    StartClock = platform::clock(services().timers);
}

// Each step reads the field afresh, so a text typed while the counter runs counts from the
// next tick, and a bad one stops the tick before anything has changed.
void TForm1::Timer2Timer(TObject*) {
    const FormatSettings& format = services().format;
    long double seconds = StrToFloat(Edit1->Text(), format);
    Timer2->SetInterval(counter::TimerIntervalFromSeconds(seconds));
    const std::int32_t now = platform::clock(services().timers);
    seconds = StrToFloat(Edit1->Text(), format);
    const std::int32_t elapsed = counter::ElapsedMilliseconds(now, StartClock);
    Label4->SetCaption(FloatToStr(counter::CounterQuotient(elapsed, seconds), format));
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ActivityHook</name>
    <message>
        <source>Activity…</source>
        <translation>Activity…</translation>
    </message>
</context>
<context>
    <name>CameraControls</name>
    <message>
        <source>Camera controls</source>
        <translation>Camera controls</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>Hold the picture still</source>
        <translation>Hold the picture still</translation>
    </message>
    <message>
        <source>Switches automatic exposure, gain, white balance and focus to manual at their current values, so that light changes do not count as change. Press again to let them go back to automatic.</source>
        <translation>Switches automatic exposure, gain, white balance and focus to manual at their current values, so that light changes do not count as change. Press again to let them go back to automatic.</translation>
    </message>
    <message>
        <source>Reading the camera&apos;s controls...</source>
        <translation>Reading the camera&apos;s controls...</translation>
    </message>
    <message>
        <source>%1 to %2, step %3, default %4</source>
        <translation>%1 to %2, step %3, default %4</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Controls</translation>
    </message>
</context>
<context>
    <name>CaptureWindow</name>
    <message>
        <source>no signal  %1 s</source>
        <translation>no signal  %1 s</translation>
    </message>
</context>
<context>
    <name>ControlProblem</name>
    <message>
        <source>the camera&apos;s controls cannot be listed</source>
        <translation>the camera&apos;s controls cannot be listed</translation>
    </message>
    <message>
        <source>a control cannot be read</source>
        <translation>a control cannot be read</translation>
    </message>
    <message>
        <source>a control cannot be set</source>
        <translation>a control cannot be set</translation>
    </message>
    <message>
        <source>the camera cannot be watched</source>
        <translation>the camera cannot be watched</translation>
    </message>
    <message>
        <source>the camera has gone</source>
        <translation>the camera has gone</translation>
    </message>
    <message>
        <source>the camera&apos;s controls cannot be opened</source>
        <translation>the camera&apos;s controls cannot be opened</translation>
    </message>
</context>
<context>
    <name>ImageNote</name>
    <message>
        <source>Old frame: no new snapshot</source>
        <translation>Old frame: no new snapshot</translation>
    </message>
</context>
<context>
    <name>LossReason</name>
    <message>
        <source>The camera is busy: another program is using it</source>
        <translation>The camera is busy: another program is using it</translation>
    </message>
    <message>
        <source>Permission denied: your user must be in the video group (sudo adduser $USER video, then log in again)</source>
        <translation>Permission denied: your user must be in the video group (sudo adduser $USER video, then log in again)</translation>
    </message>
    <message>
        <source>The camera was unplugged</source>
        <translation>The camera was unplugged</translation>
    </message>
    <message>
        <source>The camera cannot be opened</source>
        <translation>The camera cannot be opened</translation>
    </message>
    <message>
        <source>The camera&apos;s picture cannot be decoded</source>
        <translation>The camera&apos;s picture cannot be decoded</translation>
    </message>
    <message>
        <source>The camera cannot deliver a picture that can be shown at this size</source>
        <translation>The camera cannot deliver a picture that can be shown at this size</translation>
    </message>
    <message>
        <source>The file does not exist</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>The file cannot be read: permission denied</source>
        <translation>The file cannot be read: permission denied</translation>
    </message>
    <message>
        <source>The file cannot be played</source>
        <translation>The file cannot be played</translation>
    </message>
    <message>
        <source>The server cannot be reached</source>
        <translation>The server cannot be reached</translation>
    </message>
    <message>
        <source>The login was refused: check the user name and password</source>
        <translation>The login was refused: check the user name and password</translation>
    </message>
    <message>
        <source>The server has no stream at this address</source>
        <translation>The server has no stream at this address</translation>
    </message>
    <message>
        <source>The camera&apos;s stream cannot be played</source>
        <translation>The camera&apos;s stream cannot be played</translation>
    </message>
    <message>
        <source>The server offers no stream that can be set up</source>
        <translation>The server offers no stream that can be set up</translation>
    </message>
    <message>
        <source>The camera refuses to send its stream over TCP or UDP</source>
        <translation>The camera refuses to send its stream over TCP or UDP</translation>
    </message>
    <message>
        <source>The server ended the stream</source>
        <translation>The server ended the stream</translation>
    </message>
    <message>
        <source>End of stream</source>
        <translation>End of stream</translation>
    </message>
    <message>
        <source>The picture is too large to show</source>
        <translation>The picture is too large to show</translation>
    </message>
    <message>
        <source>The source sends pictures whose size cannot be read</source>
        <translation>The source sends pictures whose size cannot be read</translation>
    </message>
    <message>
        <source>The camera sends a picture larger than 16 MB, or one without end</source>
        <translation>The camera sends a picture larger than 16 MB, or one without end</translation>
    </message>
    <message>
        <source>The server&apos;s description of the stream is too large</source>
        <translation>The server&apos;s description of the stream is too large</translation>
    </message>
    <message>
        <source>Waiting for the first frame</source>
        <translation>Waiting for the first frame</translation>
    </message>
    <message>
        <source>Stream error</source>
        <translation>Stream error</translation>
    </message>
    <message>
        <source>Cannot start the stream</source>
        <translation>Cannot start the stream</translation>
    </message>
    <message>
        <source>Cannot return to the start</source>
        <translation>Cannot return to the start</translation>
    </message>
    <message>
        <source>is stopped</source>
        <translation>is stopped</translation>
    </message>
    <message numerus="yes">
        <source>No new frame for %n seconds</source>
        <translation>
            <numerusform>No new frame for %n second</numerusform>
            <numerusform>No new frame for %n seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>The picture is too large to show: %1 x %2 pixels, more than %3 x %4</source>
        <translation>The picture is too large to show: %1 x %2 pixels, more than %3 x %4</translation>
    </message>
    <message>
        <source>Missing GStreamer element</source>
        <translation>Missing GStreamer element</translation>
    </message>
    <message>
        <source>GStreamer elements that cannot be linked</source>
        <translation>GStreamer elements that cannot be linked</translation>
    </message>
    <message>
        <source>Not a valid URL</source>
        <translation>Not a valid URL</translation>
    </message>
    <message>
        <source>No camera device given</source>
        <translation>No camera device given</translation>
    </message>
    <message>
        <source>Unknown kind of source</source>
        <translation>Unknown kind of source</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Folder for the pictures of events</source>
        <translation>Folder for the pictures of events</translation>
    </message>
</context>
<context>
    <name>SnapshotStatus</name>
    <message>
        <source>Snapshot not saved</source>
        <translation>Snapshot not saved</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>no file name</translation>
    </message>
    <message>
        <source>no new frame</source>
        <translation>no new frame</translation>
    </message>
    <message>
        <source>the frame cannot be written as a bitmap</source>
        <translation>the frame cannot be written as a bitmap</translation>
    </message>
</context>
<context>
    <name>SourceName</name>
    <message>
        <source>Built-in test scene</source>
        <translation>Built-in test scene</translation>
    </message>
    <message>
        <source>Built-in test scene %1</source>
        <translation>Built-in test scene %1</translation>
    </message>
    <message>
        <source>USB port %1</source>
        <translation>USB port %1</translation>
    </message>
</context>
<context>
    <name>SourceRefusal</name>
    <message>
        <source>No URL given.</source>
        <translation>No URL given.</translation>
    </message>
    <message>
        <source>The URL holds a control character (a line break or a tab, say).</source>
        <translation>The URL holds a control character (a line break or a tab, say).</translation>
    </message>
    <message>
        <source>A network camera&apos;s URL begins with rtsp://, rtsps://, http:// or https://.</source>
        <translation>A network camera&apos;s URL begins with rtsp://, rtsps://, http:// or https://.</translation>
    </message>
    <message>
        <source>The URL names no camera after &quot;://&quot;.</source>
        <translation>The URL names no camera after &quot;://&quot;.</translation>
    </message>
    <message>
        <source>This is a folder, not a video file.</source>
        <translation>This is a folder, not a video file.</translation>
    </message>
    <message>
        <source>This is a named pipe (FIFO), not a video file.</source>
        <translation>This is a named pipe (FIFO), not a video file.</translation>
    </message>
    <message>
        <source>This is a device, not a video file; a camera is chosen from the list.</source>
        <translation>This is a device, not a video file; a camera is chosen from the list.</translation>
    </message>
    <message>
        <source>This is a socket, not a video file.</source>
        <translation>This is a socket, not a video file.</translation>
    </message>
    <message>
        <source>This is not a video file.</source>
        <translation>This is not a video file.</translation>
    </message>
    <message>
        <source>This is not a camera device.</source>
        <translation>This is not a camera device.</translation>
    </message>
    <message>
        <source>No file given.</source>
        <translation>No file given.</translation>
    </message>
    <message>
        <source>The URL is too long: %1 characters, at most %2.</source>
        <translation>The URL is too long: %1 characters, at most %2.</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>no graphical display found (DISPLAY is not set).</source>
        <translation>no graphical display found (DISPLAY is not set).</translation>
    </message>
    <message>
        <source>Run it on a desktop, or without one under a virtual display:</source>
        <translation>Run it on a desktop, or without one under a virtual display:</translation>
    </message>
</context>
<context>
    <name>VideoSourceDialog</name>
    <message>
        <source>Enter the network camera&apos;s URL, or choose another source</source>
        <translation>Enter the network camera&apos;s URL, or choose another source</translation>
    </message>
    <message>
        <source>Enter the video file&apos;s path, or choose another source</source>
        <translation>Enter the video file&apos;s path, or choose another source</translation>
    </message>
    <message>
        <source>Camera: %1</source>
        <translation>Camera: %1</translation>
    </message>
    <message>
        <source>Camera: (not connected) %1</source>
        <translation>Camera: (not connected) %1</translation>
    </message>
    <message>
        <source>Camera: the first one found (still looking for cameras)</source>
        <translation>Camera: the first one found (still looking for cameras)</translation>
    </message>
    <message>
        <source>Video source - %1</source>
        <translation>Video source - %1</translation>
    </message>
    <message>
        <source>Network camera (rtsp:// or http:// URL)</source>
        <translation>Network camera (rtsp:// or http:// URL)</translation>
    </message>
    <message>
        <source>Video file (played in a loop)</source>
        <translation>Video file (played in a loop)</translation>
    </message>
    <message>
        <source>Built-in test scene</source>
        <translation>Built-in test scene</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Video file</source>
        <translation>Video file</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Source:</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Password kept; type to replace it</source>
        <translation>Password kept; type to replace it</translation>
    </message>
</context>
<context>
    <name>activity::ActivityWindow</name>
    <message>
        <source>changecam activity</source>
        <translation>changecam activity</translation>
    </message>
</context>
<context>
    <name>activity::CameraBox</name>
    <message>
        <source>Camera %1</source>
        <translation>Camera %1</translation>
    </message>
    <message>
        <source>Changed: %1 %</source>
        <translation>Changed: %1 %</translation>
    </message>
    <message>
        <source>Camera %1 changed</source>
        <translation>Camera %1 changed</translation>
    </message>
    <message>
        <source>Camera %1 threshold</source>
        <translation>Camera %1 threshold</translation>
    </message>
    <message>
        <source>Camera %1 event level</source>
        <translation>Camera %1 event level</translation>
    </message>
    <message>
        <source>Camera %1 mask at the slider&apos;s threshold</source>
        <translation>Camera %1 mask at the slider&apos;s threshold</translation>
    </message>
    <message>
        <source>Event level:</source>
        <translation>Event level:</translation>
    </message>
    <message>
        <source>No tick yet</source>
        <translation>No tick yet</translation>
    </message>
    <message>
        <source>Changed: –</source>
        <translation>Changed: –</translation>
    </message>
    <message>
        <source>Threshold: %1</source>
        <translation>Threshold: %1</translation>
    </message>
    <message>
        <source>At threshold %1: %2 % changed</source>
        <translation>At threshold %1: %2 % changed</translation>
    </message>
</context>
<context>
    <name>activity::DbusNotifier</name>
    <message>
        <source>Change on camera %1</source>
        <translation>Change on camera %1</translation>
    </message>
    <message>
        <source>%1 % of the picture changed</source>
        <translation>%1 % of the picture changed</translation>
    </message>
</context>
<context>
    <name>activity::EventList</name>
    <message>
        <source>%1  camera %2  %3 %</source>
        <translation>%1  camera %2  %3 %</translation>
    </message>
    <message>
        <source>Change events</source>
        <translation>Change events</translation>
    </message>
    <message>
        <source>Click an event to see it larger</source>
        <translation>Click an event to see it larger</translation>
    </message>
    <message>
        <source>Selected event</source>
        <translation>Selected event</translation>
    </message>
    <message>
        <source>no events</source>
        <translation>no events</translation>
    </message>
    <message numerus="yes">
        <source>%n events, newest %1</source>
        <translation>
            <numerusform>%n event, newest %1</numerusform>
            <numerusform>%n events, newest %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>activity::EventOptions</name>
    <message>
        <source>Not kept: the disk is full (%1)</source>
        <translation>Not kept: the disk is full (%1)</translation>
    </message>
    <message>
        <source>Not kept: the folder cannot be written (%1)</source>
        <translation>Not kept: the folder cannot be written (%1)</translation>
    </message>
    <message>
        <source>Not kept: the folder does not exist (%1)</source>
        <translation>Not kept: the folder does not exist (%1)</translation>
    </message>
    <message>
        <source>Not kept: %1</source>
        <translation>Not kept: %1</translation>
    </message>
    <message>
        <source>Keep the pictures of events in</source>
        <translation>Keep the pictures of events in</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>Desktop notification of events (at most one per camera every 10 s)</source>
        <translation>Desktop notification of events (at most one per camera every 10 s)</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>a folder</translation>
    </message>
    <message>
        <source>Folder for the pictures of events</source>
        <translation>Folder for the pictures of events</translation>
    </message>
    <message>
        <source>Pictures kept</source>
        <translation>Pictures kept</translation>
    </message>
    <message>
        <source>Pictures kept: %1</source>
        <translation>Pictures kept: %1</translation>
    </message>
</context>
<context>
    <name>activity::StripChart</name>
    <message>
        <source>Change over the last 10 minutes</source>
        <translation>Change over the last 10 minutes</translation>
    </message>
    <message>
        <source>scale 0 to %1 %</source>
        <translation>scale 0 to %1 %</translation>
    </message>
    <message>
        <source>Clock time</source>
        <translation>Clock time</translation>
    </message>
    <message>
        <source>Changed (%)</source>
        <translation>Changed (%)</translation>
    </message>
    <message>
        <source>Camera %1</source>
        <translation>Camera %1</translation>
    </message>
    <message>
        <source>event level</source>
        <translation>event level</translation>
    </message>
    <message numerus="yes">
        <source>camera %1: %2 % changed, level %3 %, %n samples</source>
        <translation>
            <numerusform>camera %1: %2 % changed, level %3 %, %n sample</numerusform>
            <numerusform>camera %1: %2 % changed, level %3 %, %n samples</numerusform>
        </translation>
    </message>
</context>
</TS>

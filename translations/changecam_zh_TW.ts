<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ActivityHook</name>
    <message>
        <source>Activity…</source>
        <translation>活動…</translation>
    </message>
</context>
<context>
    <name>CameraControls</name>
    <message>
        <source>Camera controls</source>
        <translation>攝影機控制項</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>預設值</translation>
    </message>
    <message>
        <source>Hold the picture still</source>
        <translation>鎖定畫面設定</translation>
    </message>
    <message>
        <source>Switches automatic exposure, gain, white balance and focus to manual at their current values, so that light changes do not count as change. Press again to let them go back to automatic.</source>
        <translation>將自動曝光、增益、白平衡與對焦切換為手動，並維持目前的數值，讓光線變化不會被當成畫面變化。再按一次即恢復自動。</translation>
    </message>
    <message>
        <source>Reading the camera&apos;s controls...</source>
        <translation>正在讀取攝影機的控制項...</translation>
    </message>
    <message>
        <source>%1 to %2, step %3, default %4</source>
        <translation>%1 至 %2，間隔 %3，預設 %4</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>控制項</translation>
    </message>
</context>
<context>
    <name>CaptureWindow</name>
    <message>
        <source>no signal  %1 s</source>
        <translation>無訊號  %1 秒</translation>
    </message>
</context>
<context>
    <name>ControlProblem</name>
    <message>
        <source>the camera&apos;s controls cannot be listed</source>
        <translation>無法列出攝影機的控制項</translation>
    </message>
    <message>
        <source>a control cannot be read</source>
        <translation>無法讀取控制項</translation>
    </message>
    <message>
        <source>a control cannot be set</source>
        <translation>無法設定控制項</translation>
    </message>
    <message>
        <source>the camera cannot be watched</source>
        <translation>無法監看攝影機</translation>
    </message>
    <message>
        <source>the camera has gone</source>
        <translation>攝影機已移除</translation>
    </message>
    <message>
        <source>the camera&apos;s controls cannot be opened</source>
        <translation>無法開啟攝影機的控制項</translation>
    </message>
</context>
<context>
    <name>ImageNote</name>
    <message>
        <source>Old frame: no new snapshot</source>
        <translation>舊畫面：沒有新的快照</translation>
    </message>
</context>
<context>
    <name>LossReason</name>
    <message>
        <source>The camera is busy: another program is using it</source>
        <translation>攝影機忙碌中：另一個程式正在使用它</translation>
    </message>
    <message>
        <source>Permission denied: your user must be in the video group (sudo adduser $USER video, then log in again)</source>
        <translation>權限不足：您的使用者必須屬於 video 群組（sudo adduser $USER video，然後重新登入）</translation>
    </message>
    <message>
        <source>The camera was unplugged</source>
        <translation>攝影機已被拔除</translation>
    </message>
    <message>
        <source>The camera cannot be opened</source>
        <translation>無法開啟攝影機</translation>
    </message>
    <message>
        <source>The camera&apos;s picture cannot be decoded</source>
        <translation>無法解碼攝影機的畫面</translation>
    </message>
    <message>
        <source>The camera cannot deliver a picture that can be shown at this size</source>
        <translation>攝影機無法提供可在此大小顯示的畫面</translation>
    </message>
    <message>
        <source>The file does not exist</source>
        <translation>檔案不存在</translation>
    </message>
    <message>
        <source>The file cannot be read: permission denied</source>
        <translation>無法讀取檔案：權限不足</translation>
    </message>
    <message>
        <source>The file cannot be played</source>
        <translation>無法播放檔案</translation>
    </message>
    <message>
        <source>The server cannot be reached</source>
        <translation>無法連線到伺服器</translation>
    </message>
    <message>
        <source>The login was refused: check the user name and password</source>
        <translation>登入被拒：請檢查使用者名稱與密碼</translation>
    </message>
    <message>
        <source>The server has no stream at this address</source>
        <translation>伺服器在此位址沒有串流</translation>
    </message>
    <message>
        <source>The camera&apos;s stream cannot be played</source>
        <translation>無法播放攝影機的串流</translation>
    </message>
    <message>
        <source>The server offers no stream that can be set up</source>
        <translation>伺服器沒有可以設定的串流</translation>
    </message>
    <message>
        <source>The camera refuses to send its stream over TCP or UDP</source>
        <translation>攝影機拒絕以 TCP 或 UDP 傳送串流</translation>
    </message>
    <message>
        <source>The server ended the stream</source>
        <translation>伺服器結束了串流</translation>
    </message>
    <message>
        <source>End of stream</source>
        <translation>串流結束</translation>
    </message>
    <message>
        <source>The picture is too large to show</source>
        <translation>畫面太大，無法顯示</translation>
    </message>
    <message>
        <source>The source sends pictures whose size cannot be read</source>
        <translation>來源送出的畫面無法讀取其大小</translation>
    </message>
    <message>
        <source>The camera sends a picture larger than 16 MB, or one without end</source>
        <translation>攝影機送出大於 16 MB 或沒有結尾的畫面</translation>
    </message>
    <message>
        <source>The server&apos;s description of the stream is too large</source>
        <translation>伺服器對串流的描述太大</translation>
    </message>
    <message>
        <source>Waiting for the first frame</source>
        <translation>正在等待第一個畫面</translation>
    </message>
    <message>
        <source>Stream error</source>
        <translation>串流錯誤</translation>
    </message>
    <message>
        <source>Cannot start the stream</source>
        <translation>無法開始串流</translation>
    </message>
    <message>
        <source>Cannot return to the start</source>
        <translation>無法回到開頭</translation>
    </message>
    <message>
        <source>is stopped</source>
        <translation>已停止</translation>
    </message>
    <message numerus="yes">
        <source>No new frame for %n seconds</source>
        <translation>
            <numerusform>已經 %n 秒沒有新的畫面</numerusform>
        </translation>
    </message>
    <message>
        <source>The picture is too large to show: %1 x %2 pixels, more than %3 x %4</source>
        <translation>畫面太大，無法顯示：%1 x %2 像素，超過 %3 x %4</translation>
    </message>
    <message>
        <source>Missing GStreamer element</source>
        <translation>缺少 GStreamer 元件</translation>
    </message>
    <message>
        <source>GStreamer elements that cannot be linked</source>
        <translation>無法連接的 GStreamer 元件</translation>
    </message>
    <message>
        <source>Not a valid URL</source>
        <translation>網址無效</translation>
    </message>
    <message>
        <source>No camera device given</source>
        <translation>未指定攝影機裝置</translation>
    </message>
    <message>
        <source>Unknown kind of source</source>
        <translation>未知的來源類型</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Folder for the pictures of events</source>
        <translation>存放事件圖片的資料夾</translation>
    </message>
</context>
<context>
    <name>SnapshotStatus</name>
    <message>
        <source>Snapshot not saved</source>
        <translation>快照未儲存</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>沒有檔名</translation>
    </message>
    <message>
        <source>no new frame</source>
        <translation>沒有新的畫面</translation>
    </message>
    <message>
        <source>the frame cannot be written as a bitmap</source>
        <translation>畫面無法寫成點陣圖</translation>
    </message>
</context>
<context>
    <name>SourceName</name>
    <message>
        <source>Built-in test scene</source>
        <translation>內建測試畫面</translation>
    </message>
    <message>
        <source>Built-in test scene %1</source>
        <translation>內建測試畫面 %1</translation>
    </message>
    <message>
        <source>USB port %1</source>
        <translation>USB 連接埠 %1</translation>
    </message>
</context>
<context>
    <name>SourceRefusal</name>
    <message>
        <source>No URL given.</source>
        <translation>沒有輸入網址。</translation>
    </message>
    <message>
        <source>The URL holds a control character (a line break or a tab, say).</source>
        <translation>網址含有控制字元（例如換行或定位字元）。</translation>
    </message>
    <message>
        <source>A network camera&apos;s URL begins with rtsp://, rtsps://, http:// or https://.</source>
        <translation>網路攝影機的網址以 rtsp://、rtsps://、http:// 或 https:// 開頭。</translation>
    </message>
    <message>
        <source>The URL names no camera after &quot;://&quot;.</source>
        <translation>網址在「://」之後沒有指明攝影機。</translation>
    </message>
    <message>
        <source>This is a folder, not a video file.</source>
        <translation>這是資料夾，不是影片檔。</translation>
    </message>
    <message>
        <source>This is a named pipe (FIFO), not a video file.</source>
        <translation>這是具名管道（FIFO），不是影片檔。</translation>
    </message>
    <message>
        <source>This is a device, not a video file; a camera is chosen from the list.</source>
        <translation>這是裝置，不是影片檔；攝影機請從清單中選擇。</translation>
    </message>
    <message>
        <source>This is a socket, not a video file.</source>
        <translation>這是通訊端（socket），不是影片檔。</translation>
    </message>
    <message>
        <source>This is not a video file.</source>
        <translation>這不是影片檔。</translation>
    </message>
    <message>
        <source>This is not a camera device.</source>
        <translation>這不是攝影機裝置。</translation>
    </message>
    <message>
        <source>No file given.</source>
        <translation>沒有輸入檔案。</translation>
    </message>
    <message>
        <source>The URL is too long: %1 characters, at most %2.</source>
        <translation>網址太長：%1 個字元，最多 %2 個。</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>no graphical display found (DISPLAY is not set).</source>
        <translation>找不到圖形顯示環境（未設定 DISPLAY）。</translation>
    </message>
    <message>
        <source>Run it on a desktop, or without one under a virtual display:</source>
        <translation>請在桌面環境中執行；沒有桌面時，可在虛擬顯示器下執行：</translation>
    </message>
</context>
<context>
    <name>VideoSourceDialog</name>
    <message>
        <source>Enter the network camera&apos;s URL, or choose another source</source>
        <translation>請輸入網路攝影機的網址，或選擇其他來源</translation>
    </message>
    <message>
        <source>Enter the video file&apos;s path, or choose another source</source>
        <translation>請輸入影片檔的路徑，或選擇其他來源</translation>
    </message>
    <message>
        <source>Camera: %1</source>
        <translation>攝影機：%1</translation>
    </message>
    <message>
        <source>Camera: (not connected) %1</source>
        <translation>攝影機：（未連接）%1</translation>
    </message>
    <message>
        <source>Camera: the first one found (still looking for cameras)</source>
        <translation>攝影機：第一台找到的（仍在尋找攝影機）</translation>
    </message>
    <message>
        <source>Video source - %1</source>
        <translation>視訊來源 - %1</translation>
    </message>
    <message>
        <source>Network camera (rtsp:// or http:// URL)</source>
        <translation>網路攝影機（rtsp:// 或 http:// 網址）</translation>
    </message>
    <message>
        <source>Video file (played in a loop)</source>
        <translation>影片檔（循環播放）</translation>
    </message>
    <message>
        <source>Built-in test scene</source>
        <translation>內建測試畫面</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>瀏覽...</translation>
    </message>
    <message>
        <source>Video file</source>
        <translation>影片檔</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>來源：</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>網址：</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>使用者：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密碼：</translation>
    </message>
    <message>
        <source>File:</source>
        <translation>檔案：</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>寬度：</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>高度：</translation>
    </message>
    <message>
        <source>Password kept; type to replace it</source>
        <translation>已保留密碼；輸入新密碼即可取代</translation>
    </message>
</context>
<context>
    <name>activity::ActivityWindow</name>
    <message>
        <source>changecam activity</source>
        <translation>changecam 活動</translation>
    </message>
</context>
<context>
    <name>activity::CameraBox</name>
    <message>
        <source>Camera %1</source>
        <translation>攝影機 %1</translation>
    </message>
    <message>
        <source>Changed: %1 %</source>
        <translation>變化：%1 %</translation>
    </message>
    <message>
        <source>Camera %1 changed</source>
        <translation>攝影機 %1 的變化</translation>
    </message>
    <message>
        <source>Camera %1 threshold</source>
        <translation>攝影機 %1 的門檻</translation>
    </message>
    <message>
        <source>Camera %1 event level</source>
        <translation>攝影機 %1 的事件水準</translation>
    </message>
    <message>
        <source>Camera %1 mask at the slider&apos;s threshold</source>
        <translation>攝影機 %1 在滑桿門檻下的遮罩</translation>
    </message>
    <message>
        <source>Event level:</source>
        <translation>事件水準：</translation>
    </message>
    <message>
        <source>No tick yet</source>
        <translation>尚未偵測</translation>
    </message>
    <message>
        <source>Changed: –</source>
        <translation>變化：–</translation>
    </message>
    <message>
        <source>Threshold: %1</source>
        <translation>門檻：%1</translation>
    </message>
    <message>
        <source>At threshold %1: %2 % changed</source>
        <translation>門檻 %1 時：變化 %2 %</translation>
    </message>
</context>
<context>
    <name>activity::DbusNotifier</name>
    <message>
        <source>Change on camera %1</source>
        <translation>攝影機 %1 有變化</translation>
    </message>
    <message>
        <source>%1 % of the picture changed</source>
        <translation>畫面有 %1 % 變化</translation>
    </message>
</context>
<context>
    <name>activity::EventList</name>
    <message>
        <source>%1  camera %2  %3 %</source>
        <translation>%1  攝影機 %2  %3 %</translation>
    </message>
    <message>
        <source>Change events</source>
        <translation>變化事件</translation>
    </message>
    <message>
        <source>Click an event to see it larger</source>
        <translation>點選事件可放大檢視</translation>
    </message>
    <message>
        <source>Selected event</source>
        <translation>所選事件</translation>
    </message>
    <message>
        <source>no events</source>
        <translation>沒有事件</translation>
    </message>
    <message numerus="yes">
        <source>%n events, newest %1</source>
        <translation>
            <numerusform>%n 個事件，最新 %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>activity::EventOptions</name>
    <message>
        <source>Not kept: the disk is full (%1)</source>
        <translation>未保存：磁碟已滿（%1）</translation>
    </message>
    <message>
        <source>Not kept: the folder cannot be written (%1)</source>
        <translation>未保存：資料夾無法寫入（%1）</translation>
    </message>
    <message>
        <source>Not kept: the folder does not exist (%1)</source>
        <translation>未保存：資料夾不存在（%1）</translation>
    </message>
    <message>
        <source>Not kept: %1</source>
        <translation>未保存：%1</translation>
    </message>
    <message>
        <source>Keep the pictures of events in</source>
        <translation>將事件圖片保存於</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>選擇…</translation>
    </message>
    <message>
        <source>Desktop notification of events (at most one per camera every 10 s)</source>
        <translation>以桌面通知告知事件（每台攝影機每 10 秒至多一則）</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>資料夾</translation>
    </message>
    <message>
        <source>Folder for the pictures of events</source>
        <translation>存放事件圖片的資料夾</translation>
    </message>
    <message>
        <source>Pictures kept</source>
        <translation>已保存的圖片</translation>
    </message>
    <message>
        <source>Pictures kept: %1</source>
        <translation>已保存圖片：%1</translation>
    </message>
</context>
<context>
    <name>activity::StripChart</name>
    <message>
        <source>Change over the last 10 minutes</source>
        <translation>最近 10 分鐘的變化</translation>
    </message>
    <message>
        <source>scale 0 to %1 %</source>
        <translation>刻度 0 至 %1 %</translation>
    </message>
    <message>
        <source>Clock time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Changed (%)</source>
        <translation>變化（%）</translation>
    </message>
    <message>
        <source>Camera %1</source>
        <translation>攝影機 %1</translation>
    </message>
    <message>
        <source>event level</source>
        <translation>事件水準</translation>
    </message>
    <message numerus="yes">
        <source>camera %1: %2 % changed, level %3 %, %n samples</source>
        <translation>
            <numerusform>攝影機 %1：變化 %2 %，水準 %3 %，%n 個樣本</numerusform>
        </translation>
    </message>
</context>
</TS>

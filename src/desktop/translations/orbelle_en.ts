<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>AudioSinkWaveOut</name>
    <message>
        <source>音声サーバーとの接続が切れています (プログラムを起動し直してください)</source>
        <translation>The connection to the sound server is lost (start the program again)</translation>
    </message>
    <message>
        <source>音声出力装置を開けません</source>
        <translation>Cannot open the audio output device</translation>
    </message>
    <message>
        <source>音声出力装置が見つかりません</source>
        <translation>No audio output device was found</translation>
    </message>
</context>
<context>
    <name>CEffectDlg</name>
    <message>
        <source>サウンドビュー(&amp;V)</source>
        <translation>Sound &amp;view</translation>
    </message>
    <message>
        <source>コマンドラインをコピー(&amp;L)</source>
        <translation>Copy as command &amp;line</translation>
    </message>
    <message>
        <source>構築した結果はまだ保存されていません。保存しますか？</source>
        <translation>The built result has not been saved. Save it?</translation>
    </message>
    <message>
        <source>原音と結果を切り替え(&amp;G)</source>
        <translation>Hear the ori&amp;ginal or the result</translation>
    </message>
    <message>
        <source> — 結果は以前の設定のものです。構築で更新してください</source>
        <translation> — the result is from earlier settings; Build to update</translation>
    </message>
    <message>
        <source> — 原音を再生中</source>
        <translation> — playing the original</translation>
    </message>
</context>
<context>
    <name>CMainMenuDlg</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報(ZELMO101) (&amp;A)...</source>
        <translation>&amp;About Orbelle...</translation>
    </message>
</context>
<context>
    <name>CorrelationMeter</name>
    <message>
        <source>相関 —</source>
        <translation>Correlation —</translation>
    </message>
    <message>
        <source>相関 %1</source>
        <translation>Correlation %1</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報 ZELMO100</source>
        <translation>About Orbelle</translation>
    </message>
    <message>
        <source>ディレイ</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>強度</source>
        <translation>Mod</translation>
    </message>
    <message>
        <source>レベル</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>立体感</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>残響レベル</source>
        <translation>Echo level</translation>
    </message>
    <message>
        <source>残響時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>左右タイムチャート</source>
        <translation>Left-right chart</translation>
    </message>
    <message>
        <source>前後タイムチャート</source>
        <translation>Front-back chart</translation>
    </message>
    <message>
        <source>左</source>
        <translation>L</translation>
    </message>
    <message>
        <source>右</source>
        <translation>R</translation>
    </message>
    <message>
        <source>前</source>
        <translation>F</translation>
    </message>
    <message>
        <source>後</source>
        <translation>B</translation>
    </message>
    <message>
        <source>↓</source>
        <translation>↓</translation>
    </message>
    <message>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <source>回転方向</source>
        <translation>Turn</translation>
    </message>
    <message>
        <source>回転開始角度</source>
        <translation>Start angle</translation>
    </message>
    <message>
        <source>回転速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>※ ステレオ音声は一度モノラル変換された後、効果を加えます。</source>
        <translation>* A stereo source is mixed to mono before the effect.</translation>
    </message>
    <message>
        <source>※ モノラル音声には効果はありません.。</source>
        <translation>* No effect on a mono source.</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>左側を反転</source>
        <translation>Invert left</translation>
    </message>
    <message>
        <source>右側を反転</source>
        <translation>Invert right</translation>
    </message>
    <message>
        <source>低音 ←  → 高音</source>
        <translation>Low ←  → High</translation>
    </message>
    <message>
        <source>高音 ←  → 低音 </source>
        <translation>High ←  → Low</translation>
    </message>
    <message>
        <source>パワーアップボリューム</source>
        <translation>Power-up volume</translation>
    </message>
    <message>
        <source>注) 出力された音声が歪むのをさけるため、パワーアップボリュームを上げると自動的にレベルを下げます。そのため音が少し小さくなります。</source>
        <translation>Note: to keep the result from distorting, a higher power-up volume lowers the level by itself, so the sound gets a little quieter.</translation>
    </message>
    <message>
        <source>１</source>
        <translation>1</translation>
    </message>
    <message>
        <source>左←→右</source>
        <translation>L←→R</translation>
    </message>
    <message>
        <source>前←→後</source>
        <translation>F←→B</translation>
    </message>
    <message>
        <source>左リア</source>
        <translation>Left rear</translation>
    </message>
    <message>
        <source>右リア</source>
        <translation>Right rear</translation>
    </message>
    <message>
        <source>メニュー(&amp;E)</source>
        <translation>M&amp;enu</translation>
    </message>
    <message>
        <source>構築(&amp;M)</source>
        <translation>&amp;Build</translation>
    </message>
    <message>
        <source>プレイ(&amp;P)</source>
        <translation>&amp;Play</translation>
    </message>
    <message>
        <source>ストップ(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>ファイル出力(&amp;O)</source>
        <translation>Save &amp;output</translation>
    </message>
    <message>
        <source>入力レベル (音が歪む場合は、入力レベルを下げてください)</source>
        <translation>Input level (lower it if the sound distorts)</translation>
    </message>
    <message>
        <source>０</source>
        <translation>0</translation>
    </message>
    <message>
        <source>１００％</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>２００％</source>
        <translation>200%</translation>
    </message>
    <message>
        <source>左ワイドボリューム</source>
        <translation>Left width</translation>
    </message>
    <message>
        <source>右ワイドボリューム</source>
        <translation>Right width</translation>
    </message>
    <message>
        <source>ZELMO100 Version 1.01</source>
        <translation>Orbelle Version 1.01</translation>
    </message>
</context>
<context>
    <name>EffectPresets</name>
    <message>
        <source>プリセットを保存(&amp;S)...</source>
        <translation>&amp;Save preset...</translation>
    </message>
    <message>
        <source>プリセットを読み込む(&amp;P)...</source>
        <translation>Load &amp;preset...</translation>
    </message>
    <message>
        <source>初期位置に戻す(&amp;R)</source>
        <translation>&amp;Reset to start positions</translation>
    </message>
    <message>
        <source>前回の設定を読めないため、初期位置で開きます:
</source>
        <translation>The last settings cannot be read, so the dialog opens at the start positions:
</translation>
    </message>
    <message>
        <source>プリセットの名前:</source>
        <translation>Preset name:</translation>
    </message>
    <message>
        <source>プリセット「%1」はすでにあります。置き換えますか？</source>
        <translation>A preset named &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>プリセットを保存できません: </source>
        <translation>The preset cannot be saved: </translation>
    </message>
    <message>
        <source>読み込むプリセット:</source>
        <translation>Preset to load:</translation>
    </message>
    <message>
        <source>次のファイルは読めないため使いません:</source>
        <translation>These files cannot be read and are left out:</translation>
    </message>
    <message>
        <source>プリセットを読めません: </source>
        <translation>The preset cannot be read: </translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>ヘルプファイルが見つかりません。
</source>
        <translation>The help file cannot be found.
</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>破棄(&amp;D)</source>
        <translation>&amp;Discard</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PeakMeters</name>
    <message>
        <source>— dBFS</source>
        <translation>— dBFS</translation>
    </message>
    <message>
        <source>%1 dBFS</source>
        <translation>%1 dBFS</translation>
    </message>
</context>
<context>
    <name>SinkFormat</name>
    <message>
        <source>モノラル</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>ステレオ</source>
        <translation>stereo</translation>
    </message>
    <message>
        <source>%1 チャンネル</source>
        <translation>%1 channels</translation>
    </message>
    <message>
        <source>出力装置はこの形式 (%1 Hz, %2 ビット, %3) に対応していません</source>
        <translation>The output device does not support this format (%1 Hz, %2 bits, %3)</translation>
    </message>
</context>
<context>
    <name>SliderValues</name>
    <message>
        <source>%1 フレーム</source>
        <translation>%1 frames</translation>
    </message>
</context>
<context>
    <name>SoundView</name>
    <message>
        <source>モノラル</source>
        <translation>mono</translation>
    </message>
    <message>
        <source>ステレオ</source>
        <translation>stereo</translation>
    </message>
    <message>
        <source>%1 Hz  %2 ビット  %3</source>
        <translation>%1 Hz  %2-bit  %3</translation>
    </message>
    <message>
        <source>フルスケールを超えて制限したサンプル: %1</source>
        <translation>Source samples beyond full scale, limited: %1</translation>
    </message>
</context>
<context>
    <name>SoundViewWindow</name>
    <message>
        <source>サウンドビュー</source>
        <translation>Sound view</translation>
    </message>
    <message>
        <source>結果のステレオ像</source>
        <translation>Stereo image of the result</translation>
    </message>
    <message>
        <source>元の音</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>結果 (まだ構築していません)</source>
        <translation>Result (not built yet)</translation>
    </message>
    <message>
        <source>元の音: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>折り返したサンプル: %1</source>
        <translation>Wrapped samples: %1</translation>
    </message>
    <message>
        <source>フルスケールを超えたサンプル: %1</source>
        <translation>Samples over full scale: %1</translation>
    </message>
    <message>
        <source>結果 (未保存)</source>
        <translation>Result (not saved)</translation>
    </message>
    <message>
        <source>結果: %1</source>
        <translation>Result: %1</translation>
    </message>
    <message>
        <source>長さ %1   %2</source>
        <translation>Length %1   %2</translation>
    </message>
    <message>
        <source>聴いている音: 元の音</source>
        <translation>Heard: the source</translation>
    </message>
    <message>
        <source>聴いている音: 結果</source>
        <translation>Heard: the result</translation>
    </message>
    <message>
        <source>結果は以前の設定のものです。構築で更新してください</source>
        <translation>The result is from earlier settings; Build to update</translation>
    </message>
</context>
<context>
    <name>WaveFileDialogs</name>
    <message>
        <source>WAVE ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV)|*.wav| すべてのファイル (*.*)|*.*|</source>
        <translation>WAVE sound files (*.WAV)|*.wav|All files (*.*)|*.*|</translation>
    </message>
    <message>
        <source>その他のサウンドファイル (*.flac *.mp3 *.ogg *.opus *.aiff *.aif *.caf *.w64)|*.flac;*.mp3;*.ogg;*.oga;*.opus;*.aiff;*.aif;*.aifc;*.caf;*.w64|</source>
        <translation>Other sound files (*.flac *.mp3 *.ogg *.opus *.aiff *.aif *.caf *.w64)|*.flac;*.mp3;*.ogg;*.oga;*.opus;*.aiff;*.aif;*.aifc;*.caf;*.w64|</translation>
    </message>
</context>
<context>
    <name>WaveformView</name>
    <message>
        <source>余韻</source>
        <translation>Tail</translation>
    </message>
    <message>
        <source>赤い印: 折り返したサンプルのある所 (クリックでそこへ移動)</source>
        <translation>Red marks: where samples wrapped (click one to go there)</translation>
    </message>
    <message>
        <source>ホイール: 拡大・縮小   Shift+ホイール: スクロール   クリック: そこから再生
キー: + 拡大   - 縮小   0 全体   ← → スクロール   Home / End 先頭 / 末尾</source>
        <translation>Wheel: zoom   Shift+wheel: scroll   Click: play from there
Keys: + zoom in   - zoom out   0 whole   ← → scroll   Home / End start / end</translation>
    </message>
</context>
<context>
    <name>WindowMenu</name>
    <message>
        <source>閉じる(&amp;C)	Alt+F4</source>
        <translation>&amp;Close	Alt+F4</translation>
    </message>
</context>
</TS>

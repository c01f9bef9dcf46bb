<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>kirumeo::platform::PreviewView</name>
    <message>
        <source>プレビューを表示する部品 (kirumeo-preview.so) を読み込めませんでした。ソースの表示と保存はそのまま使えます。</source>
        <translation>The preview component (kirumeo-preview.so) could not be loaded. The source can still be shown and saved.</translation>
    </message>
</context>
<context>
    <name>kirumeo::platform::QtSystemDialogs</name>
    <message>
        <source>
このフォルダーは存在しません。フォルダー名を確かめてください。</source>
        <translation>
This folder does not exist. Check the folder name.</translation>
    </message>
    <message>
        <source>%1 は既に存在します。
上書きしますか?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>kirumeo::platform::SaveDialog</name>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
</context>
<context>
    <name>kirumeo::platform::UpDownControl</name>
    <message>
        <source>1 増やす</source>
        <translation>Up by 1</translation>
    </message>
    <message>
        <source>1 減らす</source>
        <translation>Down by 1</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::AnimationBox</name>
    <message>
        <source>アニメーション</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>行って戻る</source>
        <translation>There and back</translation>
    </message>
    <message>
        <source>再生</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>コマ数</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>出力を、色が流れるグラデーションのこの数のコマにします（2〜1000）。タブリストやスコアボードのアニメーションに、コマを順に並べて使えます</source>
        <translation>Output writes this many frames of a gradient whose colours move (2 to 1000), one after another, as tab lists and scoreboards animate them</translation>
    </message>
    <message>
        <source>1 行に 1 コマ</source>
        <translation>One frame a line</translation>
    </message>
    <message>
        <source>YAML の一覧（texts: の下に）</source>
        <translation>A YAML list (under texts:)</translation>
    </message>
    <message>
        <source>コマの書き方</source>
        <translation>How the frames are written</translation>
    </message>
    <message>
        <source>一周する</source>
        <translation>Once round</translation>
    </message>
    <message>
        <source>動き</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>一周: 色が一方へ流れて元に戻ります。行って戻る: 半分まで進んで戻ります</source>
        <translation>Once round: the colours flow one way and come back round. There and back: half way and back again</translation>
    </message>
    <message>
        <source>動き:</source>
        <translation>Motion:</translation>
    </message>
    <message>
        <source>コマを順にライブプレビューの帯に映します</source>
        <translation>Plays the frames in the live preview strip</translation>
    </message>
    <message>
        <source>コマ数:</source>
        <translation>Frames:</translation>
    </message>
    <message>
        <source>書き方:</source>
        <translation>Written as:</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::ColorEntry</name>
    <message>
        <source>#RRGGBB の形で入力してください（今は %1 として使います）</source>
        <translation>Enter a colour as #RRGGBB (%1 is used for now)</translation>
    </message>
    <message>
        <source>#RRGGBB の形で入力してください（今は %1 として使います。見本は最後に読めた色 %2 のままです）</source>
        <translation>Enter a colour as #RRGGBB (%1 is used for now; the swatch keeps %2, the last colour it could read)</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::ColorSliderPopup</name>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>色の微調整</source>
        <translation>Colour fine-tuning</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::FavouriteActions</name>
    <message>
        <source>お気に入りを置く自分のフォルダーがないため、お気に入りは使えません。</source>
        <translation>There is no folder of your own to keep favourites in, so favourites cannot be used.</translation>
    </message>
    <message>
        <source>お気に入りのファイルに読めないところがあります。読めたお気に入りは使えます。</source>
        <translation>Part of the favourites file could not be read. The favourites that could be read can be used.</translation>
    </message>
    <message>
        <source>ファイルはそのままにし、書き込みません。</source>
        <translation>The file is left as it is and is not written.</translation>
    </message>
    <message>
        <source>お気に入り</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>お気に入りを置く自分のフォルダーがないため、お気に入りは保存できません。</source>
        <translation>There is no folder of your own to keep favourites in, so favourites cannot be saved.</translation>
    </message>
    <message>
        <source>お気に入りのファイルを元のとおりに読めなかったため、書き込みません。ファイルを直すか別の場所へ移してから、もう一度お試しください。
%1</source>
        <translation>The favourites file could not be read as it is, so it is not written. Repair it or move it elsewhere, then try again.
%1</translation>
    </message>
    <message>
        <source>お気に入りを保存できませんでした。ファイルは元のままです。
%1</source>
        <translation>The favourites could not be saved. The file is as it was.
%1</translation>
    </message>
    <message>
        <source>お気に入りの名前:</source>
        <translation>Name of the favourite:</translation>
    </message>
    <message>
        <source>名前は 1 文字以上、UTF-8 で 100 バイトまでにしてください。改行などの制御文字は使えません。</source>
        <translation>A name needs at least one character and at most 100 bytes of UTF-8, without line breaks or other control characters.</translation>
    </message>
    <message>
        <source>「%1」は組み込みのプリセットの名前です。別の名前にしてください。</source>
        <translation>“%1” is the name of a built-in preset. Choose another name.</translation>
    </message>
    <message>
        <source>いまの設定には問題があるため、お気に入りに追加できません。赤字の注意を直してから追加してください。
%1</source>
        <translation>The current options have a problem, so they cannot be added as a favourite. Fix what the red notice says, then add it.
%1</translation>
    </message>
    <message>
        <source>お気に入りに追加</source>
        <translation>Add to favourites</translation>
    </message>
    <message>
        <source>お気に入り「%1」はすでにあります。いまの設定で置き換えますか?</source>
        <translation>There already is a favourite “%1”. Replace it with the current options?</translation>
    </message>
    <message>
        <source>お気に入り「%1」はもうありません。</source>
        <translation>The favourite “%1” is no longer there.</translation>
    </message>
    <message>
        <source>お気に入りの名前の変更</source>
        <translation>Rename favourite</translation>
    </message>
    <message>
        <source>お気に入り「%1」はすでにあります。別の名前にしてください。</source>
        <translation>There already is a favourite “%1”. Choose another name.</translation>
    </message>
    <message>
        <source>お気に入りの削除</source>
        <translation>Delete favourite</translation>
    </message>
    <message>
        <source>お気に入り「%1」を削除しますか?</source>
        <translation>Delete the favourite “%1”?</translation>
    </message>
    <message>
        <source>お気に入りの読み込み</source>
        <translation>Import favourites</translation>
    </message>
    <message>
        <source>「%1」を読み込めませんでした（%2）。</source>
        <translation>“%1” could not be read (%2).</translation>
    </message>
    <message>
        <source>「%1」はお気に入りのファイルとして読めません（%2）。</source>
        <translation>“%1” cannot be read as a favourites file (%2).</translation>
    </message>
    <message>
        <source>お気に入り「%1」はすでにあります。読み込むもので置き換えますか?</source>
        <translation>There already is a favourite “%1”. Replace it with the imported one?</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 件を読み込みました。</source>
        <translation>%1 imported.</translation>
    </message>
    <message>
        <source>追加: %1</source>
        <translation>Added: %1</translation>
    </message>
    <message>
        <source>置き換え: %1</source>
        <translation>Replaced: %1</translation>
    </message>
    <message>
        <source>元のままにしたもの: %1</source>
        <translation>Kept as they were: %1</translation>
    </message>
    <message>
        <source>組み込みのプリセットと同じ名前のため読み込まなかったもの: %1</source>
        <translation>Not imported, as they have the name of a built-in preset: %1</translation>
    </message>
    <message>
        <source>読めなかった項目:</source>
        <translation>Entries that could not be read:</translation>
    </message>
    <message>
        <source>書き出すお気に入りがありません。</source>
        <translation>There are no favourites to export.</translation>
    </message>
    <message>
        <source>お気に入りの書き出し</source>
        <translation>Export favourites</translation>
    </message>
    <message>
        <source>「%1」に書き出せませんでした（%2）。</source>
        <translation>The favourites could not be written to “%1” (%2).</translation>
    </message>
    <message>
        <source>%1 件のお気に入りを「%2」に書き出しました。</source>
        <translation>%1 favourites written to “%2”.</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::FavouriteDialogs</name>
    <message>
        <source>お気に入りのファイル (*.json)</source>
        <translation>Favourites files (*.json)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>すべてのファイル (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::GradientOptionsDialog</name>
    <message>
        <source>詳細の設定</source>
        <translation>Detailed settings</translation>
    </message>
    <message>
        <source>虹</source>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>夕焼け</source>
        <translation>Sunset</translation>
    </message>
    <message>
        <source>海</source>
        <translation>Ocean</translation>
    </message>
    <message>
        <source>森</source>
        <translation>Forest</translation>
    </message>
    <message>
        <source>炎</source>
        <translation>Fire</translation>
    </message>
    <message>
        <source>パステル</source>
        <translation>Pastel</translation>
    </message>
    <message>
        <source>モノクロ</source>
        <translation>Monochrome</translation>
    </message>
    <message>
        <source>グラデーションの詳細</source>
        <translation>Gradient Options</translation>
    </message>
    <message>
        <source>色（最初から最後まで）</source>
        <translation>Colours (first to last)</translation>
    </message>
    <message>
        <source>メインウィンドウの色です。そちらで変更してください</source>
        <translation>This is the main window&apos;s colour; change it there</translation>
    </message>
    <message>
        <source>最初の文字色</source>
        <translation>First colour</translation>
    </message>
    <message>
        <source>中間の色</source>
        <translation>Middle colours</translation>
    </message>
    <message>
        <source>最後の文字色</source>
        <translation>Last colour</translation>
    </message>
    <message>
        <source>中間の色を追加(&amp;A)</source>
        <translation>&amp;Add middle colour</translation>
    </message>
    <message>
        <source>色と色の間がいちばん広いところの真ん中に、そこでの色を一つ加えます（最初と最後を含めて 16 色まで）</source>
        <translation>Adds one colour, the colour found there, in the middle of the widest gap between colours (up to 16 colours, first and last included)</translation>
    </message>
    <message>
        <source>最初と最後を入れ替え(&amp;W)</source>
        <translation>S&amp;wap first and last</translation>
    </message>
    <message>
        <source>おまかせ(&amp;G)</source>
        <translation>Surprise &amp;gradient</translation>
    </message>
    <message>
        <source>読みやすい色を 2 色から 4 色、偶然に選びます。シードを控えておけば同じ色に戻せます（Ctrl+Z で元に戻せます）</source>
        <translation>Picks 2 to 4 readable colours at random. Note the seed to get the same colours back (Ctrl+Z takes it back)</translation>
    </message>
    <message>
        <source>シード: %1</source>
        <translation>Seed: %1</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Minecraft チャット (256)</source>
        <translation>Minecraft chat (256)</translation>
    </message>
    <message>
        <source>X (280)</source>
        <translation>X (280)</translation>
    </message>
    <message>
        <source>Discord (2000)</source>
        <translation>Discord (2000)</translation>
    </message>
    <message>
        <source>Misskey (3000)</source>
        <translation>Misskey (3000)</translation>
    </message>
    <message>
        <source>上限(&amp;J):</source>
        <translation>Allowe&amp;d length:</translation>
    </message>
    <message>
        <source>出力の長さ: %1 / %2</source>
        <translation>Output length: %1 / %2</translation>
    </message>
    <message>
        <source>色の並びをすべて逆にします。位置も左右反対になります（Ctrl+Z で元に戻せます）</source>
        <translation>Reverses the order of all colours; positions are mirrored too (Ctrl+Z undoes it)</translation>
    </message>
    <message>
        <source>位置が前の色より手前の色があります。前の色の位置にそろえて出力します。</source>
        <translation>A colour is placed before the previous one. It is output at the previous colour&apos;s position.</translation>
    </message>
    <message>
        <source>（選んで適用）</source>
        <translation>(choose to apply)</translation>
    </message>
    <message>
        <source>プリセット(&amp;P):</source>
        <translation>&amp;Preset:</translation>
    </message>
    <message>
        <source>色空間</source>
        <translation>Colour space</translation>
    </message>
    <message>
        <source>色と色の間をどの色空間で混ぜるかを選びます。classic は 2 色だけの従来の計算で、中間の色があるときは sRGB で混ぜます。OKLab は明るさが均等に変わります</source>
        <translation>Chooses the colour space in which colours are mixed. classic is the traditional two-colour calculation and mixes in sRGB when there are middle colours. OKLab changes brightness evenly</translation>
    </message>
    <message>
        <source>classic（従来の計算）</source>
        <translation>classic (traditional calculation)</translation>
    </message>
    <message>
        <source>リニア sRGB</source>
        <translation>Linear sRGB</translation>
    </message>
    <message>
        <source>色空間(&amp;S):</source>
        <translation>Colour &amp;space:</translation>
    </message>
    <message>
        <source>出力形式</source>
        <translation>Output format</translation>
    </message>
    <message>
        <source>色を付ける書き方を選びます。結果ウィンドウの 表示 で、出力先での見え方を確かめられます</source>
        <translation>Chooses how colours are written. The result window&apos;s Preview shows the output as its destination shows it</translation>
    </message>
    <message>
        <source>&lt;FONT&gt; タグ（従来）</source>
        <translation>&lt;FONT&gt; tags (traditional)</translation>
    </message>
    <message>
        <source>&lt;span style&gt; タグ</source>
        <translation>&lt;span style&gt; tags</translation>
    </message>
    <message>
        <source>MiniMessage &lt;gradient&gt;（短い形）</source>
        <translation>MiniMessage &lt;gradient&gt; (short form)</translation>
    </message>
    <message>
        <source>&amp;#RRGGBB（プラグインの色コード）</source>
        <translation>&amp;#RRGGBB (plugin colour codes)</translation>
    </message>
    <message>
        <source>&amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B（Bukkit の 16 進形式）</source>
        <translation>&amp;x&amp;R&amp;R&amp;G&amp;G&amp;B&amp;B (Bukkit hex form)</translation>
    </message>
    <message>
        <source>§x§R§R§G§G§B§B（§ の 16 進形式）</source>
        <translation>§x§R§R§G§G§B§B (§ hex form)</translation>
    </message>
    <message>
        <source>JSON テキスト（/tellraw 用）</source>
        <translation>JSON text (for /tellraw)</translation>
    </message>
    <message>
        <source>MFM $[fg.color]（Misskey など）</source>
        <translation>MFM $[fg.color] (Misskey and others)</translation>
    </message>
    <message>
        <source>端末 256 色（ANSI）</source>
        <translation>Terminal 256 colours (ANSI)</translation>
    </message>
    <message>
        <source>端末 16 色（ANSI）</source>
        <translation>Terminal 16 colours (ANSI)</translation>
    </message>
    <message>
        <source>Discord の ansi コードブロック（8 色）</source>
        <translation>Discord ansi code block (8 colours)</translation>
    </message>
    <message>
        <source>IRC の色コード（99 色）</source>
        <translation>IRC colour codes (99 colours)</translation>
    </message>
    <message>
        <source>テンプレート（自由な書式）</source>
        <translation>Template (free form)</translation>
    </message>
    <message>
        <source>出力形式(&amp;F):</source>
        <translation>Output &amp;format:</translation>
    </message>
    <message>
        <source>単位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>1 色を割り当てる単位を選びます。見た目の 1 文字にすると、濁点などの結合文字や組み合わせた絵文字が 1 つの色になります</source>
        <translation>Chooses what one colour is given to. With visible characters, combining marks and combined emoji take one colour</translation>
    </message>
    <message>
        <source>文字（従来）</source>
        <translation>Character (traditional)</translation>
    </message>
    <message>
        <source>コードポイント</source>
        <translation>Code point</translation>
    </message>
    <message>
        <source>見た目の 1 文字（書記素）</source>
        <translation>Visible character (grapheme)</translation>
    </message>
    <message>
        <source>単位(&amp;U):</source>
        <translation>&amp;Unit:</translation>
    </message>
    <message>
        <source>空白には色を付けない(&amp;E)</source>
        <translation>Do not colour spac&amp;es</translation>
    </message>
    <message>
        <source>空白やタブをタグで囲まずにそのまま出力し、色は空白以外の文字だけで数えます。出力が短くなります</source>
        <translation>Writes spaces and tabs as they are, without tags, and counts colours over the other characters only. The output gets shorter</translation>
    </message>
    <message>
        <source>同じ色の文字をまとめる(&amp;M)</source>
        <translation>&amp;Merge characters of the same colour</translation>
    </message>
    <message>
        <source>隣り合う同じ色の文字を一つのタグにまとめ、出力を短くします</source>
        <translation>Puts neighbouring characters of the same colour in one tag, making the output shorter</translation>
    </message>
    <message>
        <source>HTML の特殊文字を変換する(&amp;H)</source>
        <translation>Convert &amp;HTML special characters</translation>
    </message>
    <message>
        <source>&amp; &lt; &gt; &quot; を &amp;amp; などの文字参照に変えて、そのまま文字として表示されるようにします（FONT と span のときだけ）</source>
        <translation>Turns &amp; &lt; &gt; &quot; into character references such as &amp;amp; so that they show as text (FONT and span only)</translation>
    </message>
    <message>
        <source>テンプレート</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>1 文字（またはまとめた文字）ごとに書く形です。{c} が文字、{HEX} {hex} が色、{r} {g} {b} が 10 進の各色、{R1}〜{R6} が色の 16 進の各桁、{styles} が文字スタイルのコード、{{ }} が波かっこです</source>
        <translation>What is written for each character (or merged characters). {c} is the character, {HEX} {hex} the colour, {r} {g} {b} its decimal components, {R1} to {R6} its hex digits, {styles} the text style codes, {{ }} braces</translation>
    </message>
    <message>
        <source>出力の前に一度だけ書く文字です（例: /nick ）</source>
        <translation>Text written once before the output (e.g. /nick )</translation>
    </message>
    <message>
        <source>出力の後に一度だけ書く文字です</source>
        <translation>Text written once after the output</translation>
    </message>
    <message>
        <source>テンプレート(&amp;T):</source>
        <translation>&amp;Template:</translation>
    </message>
    <message>
        <source>前に付ける(&amp;X):</source>
        <translation>Prefi&amp;x:</translation>
    </message>
    <message>
        <source>後に付ける(&amp;Z):</source>
        <translation>Suffi&amp;z:</translation>
    </message>
    <message>
        <source>太字(&amp;B)</source>
        <translation>&amp;Bold</translation>
    </message>
    <message>
        <source>斜体(&amp;I)</source>
        <translation>&amp;Italic</translation>
    </message>
    <message>
        <source>下線(&amp;N)</source>
        <translation>U&amp;nderline</translation>
    </message>
    <message>
        <source>取り消し線(&amp;K)</source>
        <translation>Stri&amp;kethrough</translation>
    </message>
    <message>
        <source>難読化(&amp;Y)</source>
        <translation>Obfus&amp;cated</translation>
    </message>
    <message>
        <source>文字を太くします</source>
        <translation>Makes the text bold</translation>
    </message>
    <message>
        <source>文字を斜めにします</source>
        <translation>Makes the text italic</translation>
    </message>
    <message>
        <source>文字に下線を引きます</source>
        <translation>Underlines the text</translation>
    </message>
    <message>
        <source>文字に取り消し線を引きます</source>
        <translation>Strikes the text through</translation>
    </message>
    <message>
        <source>文字を読めないように揺らします（ゲームのチャット向けの形式だけ）</source>
        <translation>Scrambles the text so it cannot be read (game chat formats only)</translation>
    </message>
    <message>
        <source>「§」の代わりに(&amp;C):</source>
        <translation>In pla&amp;ce of §:</translation>
    </message>
    <message>
        <source>Minecraft は「§」を書式コードの始まりとして読むため、Minecraft 向けの形式では文字として出せません。ここに書いた文字を代わりに出します。空のときは「§」を含む文字は出力しません</source>
        <translation>Minecraft reads “§” as the start of a formatting code, so the formats for Minecraft cannot show it as text. What you write here is written in its place; when this is empty, a text holding “§” is not output</translation>
    </message>
    <message>
        <source>読み上げ対応(&amp;L)</source>
        <translation>&amp;Legible to screen readers</translation>
    </message>
    <message>
        <source>文字全体を読み上げ用にもう一度、画面には表示しない要素に入れ、色を付けた 1 文字ずつの要素は読み上げないようにします。スクリーンリーダーが 1 文字ずつではなく言葉として読みます（FONT と span のときだけ）</source>
        <translation>Writes the whole text once more, for screen readers, in an element that shows nothing, and hides the coloured one-character elements from them, so that a screen reader reads words rather than single characters (FONT and span only)</translation>
    </message>
    <message>
        <source>いまの文字と設定で出力すると、タグを含めて何文字になるかです（絵文字なども 1 文字と数えます）。掲示板の文字数制限の目安にしてください</source>
        <translation>How many characters the output has, tags included, with the current text and settings (an emoji counts as one). Use it to stay within a forum&apos;s length limit</translation>
    </message>
    <message>
        <source>出力の長さ</source>
        <translation>Output length</translation>
    </message>
    <message>
        <source>既定に戻す(&amp;R)</source>
        <translation>&amp;Reset to defaults</translation>
    </message>
    <message>
        <source>中間の色を消し、色空間・出力形式・単位・各オプションを従来の動作に戻します</source>
        <translation>Removes the middle colours and sets the colour space, output format, unit and options back to the traditional behaviour</translation>
    </message>
    <message>
        <source>出力(&amp;O)</source>
        <translation>&amp;Output</translation>
    </message>
    <message>
        <source>メインウィンドウの 出力 と同じです（Enter）</source>
        <translation>The same as Output in the main window (Enter)</translation>
    </message>
    <message>
        <source>テンプレートを入力してください。{c} が文字の場所です。</source>
        <translation>Enter a template. {c} marks where the character goes.</translation>
    </message>
    <message>
        <source>テンプレートを読めません: %1</source>
        <translation>The template cannot be read: %1</translation>
    </message>
    <message>
        <source>出力の長さ: タグを含めて %1 文字</source>
        <translation>Output length: %1 characters, tags included</translation>
    </message>
    <message>
        <source>一覧でクリックするか Enter を押すと、そのプリセットの色（最初・中間・最後）と色空間を入れます。お気に入りは保存したときの設定をすべて入れます。Ctrl+Z で元に戻せます</source>
        <translation>Click an entry or press Enter to take the preset&apos;s colours (first, middle, last) and colour space; a favourite brings back every option it was saved with. Ctrl+Z undoes it</translation>
    </message>
    <message>
        <source>プリセットとお気に入り</source>
        <translation>Presets and favourites</translation>
    </message>
    <message>
        <source>お気に入りに追加(&amp;V)...</source>
        <translation>Add to fa&amp;vourites...</translation>
    </message>
    <message>
        <source>いまの色と設定に名前を付けて、お気に入りとして残します。kirumeo-cli の --preset 名前 でも使えます</source>
        <translation>Keeps the current colours and options under a name, as a favourite. kirumeo-cli --preset NAME uses it too</translation>
    </message>
    <message>
        <source>お気に入りの管理(&amp;D)</source>
        <translation>M&amp;y favourites</translation>
    </message>
    <message>
        <source>一覧に出ているお気に入りの名前の変更と削除、ファイルからの読み込みとファイルへの書き出しです</source>
        <translation>Rename or delete the favourite the list shows, import favourites from a file or export them to one</translation>
    </message>
    <message>
        <source>名前の変更(&amp;R)...</source>
        <translation>&amp;Rename...</translation>
    </message>
    <message>
        <source>削除(&amp;D)...</source>
        <translation>&amp;Delete...</translation>
    </message>
    <message>
        <source>読み込み(&amp;I)...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>書き出し(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>お気に入りのファイルの問題</source>
        <translation>Problems of the favourites file</translation>
    </message>
    <message>
        <source>カスタム</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>出力を貼り付ける場所の文字数の上限です。カスタムでは右の欄に数を入れます</source>
        <translation>The length limit of the place the output goes to. With Custom, type the number into the field at the right</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>Limit</translation>
    </message>
    <message>
        <source>上限の文字数</source>
        <translation>Limit in characters</translation>
    </message>
    <message>
        <source>上限の文字数です（1 以上）</source>
        <translation>The limit in characters (1 or more)</translation>
    </message>
    <message>
        <source>上限に収まるように縮める(&amp;Q)</source>
        <translation>S&amp;queeze into the limit</translation>
    </message>
    <message>
        <source>出力が上限より長いとき、同じ色の文字をまとめ、それでも長ければ何文字かごとに 1 色にして、上限に収まるいちばん色の多い形で出力します。プレビューの帯も同じ色になります。1 色にしても収まらないときは出力しません</source>
        <translation>When the output is longer than the limit, characters of one colour are merged, and if that is not enough every few characters share one colour: the output that fits with the most colour. The preview strip shows the same colours. When not even one colour fits, nothing is output</translation>
    </message>
    <message>
        <source>（1 色にしても収まりません）</source>
        <translation> (does not fit even in one colour)</translation>
    </message>
    <message>
        <source>（同じ色をまとめて縮めました）</source>
        <translation> (shrunk by merging equal colours)</translation>
    </message>
    <message>
        <source>（%1 文字ごとに 1 色に縮めました。元の色からのずれは最大 ΔE %2）</source>
        <translation> (shrunk to one colour per %1 characters, at most ΔE %2 from the colours)</translation>
    </message>
    <message>
        <source>（%1 区間に分けて 1 色ずつに縮めました。元の色からのずれは最大 ΔE %2）</source>
        <translation> (shrunk to %1 stretches of one colour, at most ΔE %2 from the colours)</translation>
    </message>
    <message>
        <source>組み込み</source>
        <translation>built-in</translation>
    </message>
    <message>
        <source>組み込みのプリセット（色と色空間）</source>
        <translation>A built-in preset (colours and colour space)</translation>
    </message>
    <message>
        <source>お気に入り</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>お気に入り: %1</source>
        <translation>Favourite: %1</translation>
    </message>
    <message>
        <source>お気に入り「%1」は使えません（%2）。</source>
        <translation>The favourite “%1” cannot be used (%2).</translation>
    </message>
    <message>
        <source>お気に入り「%1」の次のオプションは、このウィンドウにはないため使いませんでした: %2</source>
        <translation>These options of the favourite “%1” were not used, as this window has none of them: %2</translation>
    </message>
    <message>
        <source>お気に入り</source>
        <comment>the tag of a list entry</comment>
        <translation>favourite</translation>
    </message>
    <message>
        <source>貼り付けて読み込む(&amp;1)</source>
        <translation>&amp;1 Paste and read</translation>
    </message>
    <message>
        <source>クリップボードのマークアップをどの形式でも読み、テキスト・色・色空間に入れます（Ctrl+Z で元に戻せます）</source>
        <translation>Reads the markup on the clipboard, in any format, into the text, the colours and the colour space (Ctrl+Z undoes it)</translation>
    </message>
    <message>
        <source>クリップボードに読み込めるテキストがありません。</source>
        <translation>The clipboard holds no text to read.</translation>
    </message>
    <message>
        <source>貼り付けて読み込む</source>
        <translation>Paste and read</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::LivePreviewStrip</name>
    <message>
        <source>クリックすると背景を白と黒で切り替えます</source>
        <translation>Click to switch the background between white and black</translation>
    </message>
    <message>
        <source>ライブプレビュー</source>
        <translation>Live preview</translation>
    </message>
    <message>
        <source>背景の白と黒は、クリックか 表示 メニューの「プレビューの背景を黒に」で切り替えます</source>
        <translation>Switch the background between white and black with a click or with View, Black preview background</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::MainWindow</name>
    <message>
        <source>(指定無し)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>最初の文字色</source>
        <translation>First colour</translation>
    </message>
    <message>
        <source>最後の文字色</source>
        <translation>Last colour</translation>
    </message>
    <message>
        <source>#RRGGBB の形の色コード</source>
        <translation>Colour code as #RRGGBB</translation>
    </message>
    <message>
        <source>%1の色見本</source>
        <translation>%1 sample</translation>
    </message>
    <message>
        <source>ダブルクリックで色の設定、右クリックで色微調整バーを開きます</source>
        <translation>Double-click to choose a colour; right-click to open the colour sliders</translation>
    </message>
    <message>
        <source>%1を選ぶ</source>
        <translation>Choose %1</translation>
    </message>
    <message>
        <source>色の設定ダイアログを開きます</source>
        <translation>Opens the colour dialog</translation>
    </message>
    <message>
        <source>サイズ属性</source>
        <translation>Size attribute</translation>
    </message>
    <message>
        <source>1 から 7 の数字</source>
        <translation>A number from 1 to 7</translation>
    </message>
    <message>
        <source>出力にサイズ属性を書きません</source>
        <translation>Leaves the size attribute out of the output</translation>
    </message>
    <message>
        <source>フォントの種類</source>
        <translation>Font face</translation>
    </message>
    <message>
        <source>一覧から選ぶか、名前を入力します</source>
        <translation>Choose from the list or type a name</translation>
    </message>
    <message>
        <source>その他の属性</source>
        <translation>Other attributes</translation>
    </message>
    <message>
        <source>外側の要素にそのまま書く属性</source>
        <translation>Attributes written as they are on the outer element</translation>
    </message>
    <message>
        <source>グラデーションさせる文字</source>
        <translation>Text to colour</translation>
    </message>
    <message>
        <source>色を付ける文字を入力します</source>
        <translation>Enter the text to colour</translation>
    </message>
    <message>
        <source>タグを作って出力します</source>
        <translation>Makes the tags and outputs them</translation>
    </message>
    <message>
        <source>外すと結果ウィンドウに出力します</source>
        <translation>When cleared, the output goes to the result window</translation>
    </message>
    <message>
        <source>色の設定</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>&lt;FONT&gt;タグの設定</source>
        <translation>&lt;FONT&gt; tag settings</translation>
    </message>
    <message>
        <source>サイズ属性：</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>サイズ属性は結果に含めない</source>
        <translation>Omit the size</translation>
    </message>
    <message>
        <source>フォントの種類：</source>
        <translation>Font face:</translation>
    </message>
    <message>
        <source>その他：</source>
        <translation>Other:</translation>
    </message>
    <message>
        <source>グラデーションさせる文字：</source>
        <translation>Text to colour:</translation>
    </message>
    <message>
        <source>出力(&amp;O)</source>
        <translation>&amp;Output</translation>
    </message>
    <message>
        <source>クリップボードに出力する</source>
        <translation>Output to the clipboard</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>グラデーションの詳細(&amp;G)...</source>
        <translation>&amp;Gradient Options...</translation>
    </message>
    <message>
        <source>ライブプレビュー(&amp;L)</source>
        <translation>&amp;Live preview</translation>
    </message>
    <message>
        <source>プレビューの背景を黒に(&amp;K)</source>
        <translation>Blac&amp;k preview background</translation>
    </message>
    <message>
        <source>設定(&amp;P)</source>
        <translation>&amp;Preferences</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)</source>
        <translation>&amp;Version</translation>
    </message>
    <message>
        <source>閉じる(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::OutputCommand</name>
    <message>
        <source>アニメーションの %1 コマ目が上限の %2 文字に収まりません。<byte value="xd"/>
文字を減らすか、上限かコマ数を変えてください。</source>
        <translation>Frame %1 of the animation does not fit the limit of %2 characters.<byte value="xd"/>
Shorten the text, or change the limit or the number of frames.</translation>
    </message>
    <message>
        <source>クリップボードへ出力しました。<byte value="xd"/>
このままテキストに「貼り付け」をしてください。</source>
        <translation>The output is on the clipboard.<byte value="xd"/>
Paste it into your text.</translation>
    </message>
    <message>
        <source>完了</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>出力が上限の %1 文字に収まりません。全体を 1 色にしても %2 文字になります。<byte value="xd"/>
文字を減らすか、上限を変えてください。</source>
        <translation>The output does not fit the limit of %1 characters: even in one colour it takes %2. Shorten the text or change the limit.</translation>
    </message>
    <message>
        <source>%1 文字目に「§」があります。Minecraft はこの文字を書式コードの始まりとして読むため、この形式では文字として出せません。<byte value="xd"/>
「§」を消すか、別の形式を選ぶか、グラデーションの詳細の「「§」の代わりに」に書く文字を入れてください。</source>
        <translation>Character %1 is “§”. Minecraft reads it as the start of a formatting code, so this format cannot show it as text. Remove it, choose another format, or give what to write in its place under “In place of §” in the gradient options.</translation>
    </message>
    <message>
        <source>出力できません</source>
        <translation>Cannot output</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::PreferencesDialog</name>
    <message>
        <source>設定</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>ソフトウェアの設定</source>
        <translation>Program settings</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>追加の設定</source>
        <translation>More settings</translation>
    </message>
    <message>
        <source>色微調整バーを表示する(&amp;C)</source>
        <translation>Show the &amp;colour sliders</translation>
    </message>
    <message>
        <source>なめらかに表示させる(&amp;S)</source>
        <translation>&amp;Smooth display</translation>
    </message>
    <message>
        <source>表示がもたつくときはチェックを外してください。</source>
        <translation>Clear this if the display is slow.</translation>
    </message>
    <message>
        <source>結果報告のダイアログを表示しない(&amp;R)</source>
        <translation>Do not show the &amp;result message</translation>
    </message>
    <message>
        <source>結果出力後に元の文字を削除する(&amp;L)</source>
        <translation>C&amp;lear the text after output</translation>
    </message>
    <message>
        <source>「その他」にデフォルトで置く文字(&amp;O)</source>
        <translation>Default text for &quot;&amp;Other&quot;</translation>
    </message>
    <message>
        <source>スタイルシートなどを書いたりすると便利です。</source>
        <translation>Useful for a style sheet and the like.</translation>
    </message>
    <message>
        <source>クリップボードに HTML 形式も入れる(&amp;H)</source>
        <translation>Put &amp;HTML on the clipboard too</translation>
    </message>
    <message>
        <source>出力をテキストと HTML の両方でクリップボードに入れます。メールやワープロなどに貼り付けると色の付いた文字になり、テキスト欄には今までどおりタグが貼り付けられます</source>
        <translation>Puts the output on the clipboard as both text and HTML. Pasted into mail or a word processor it shows coloured text; a text field still gets the tags</translation>
    </message>
    <message>
        <source>色とサイズを次回も使う(&amp;K)</source>
        <translation>&amp;Keep colours and size for next time</translation>
    </message>
    <message>
        <source>終了したときの最初と最後の文字色、サイズ属性、フォントの種類を次の起動で元に戻します</source>
        <translation>Restores the first and last colours, the size attribute and the font face at the next start</translation>
    </message>
    <message>
        <source>表示言語(&amp;G)：</source>
        <translation>Lan&amp;guage:</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>表示言語は次の起動から切り替わります。</source>
        <translation>The language changes at the next start.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>このソフトウェアは、HTML上で文字をグラデーションさせる文字コードを出力するソフトです。&lt;br&gt;
使い方などは同梱の「&lt;a href=&quot;readme&quot;&gt;readme.txt&lt;/a&gt;」を参照してください。</source>
        <translation>This program writes markup that runs the colour of text through a gradient in HTML.&lt;br&gt;
See the included &quot;&lt;a href=&quot;readme&quot;&gt;readme.txt&lt;/a&gt;&quot; for how to use it.</translation>
    </message>
    <message>
        <source>「readme.txt」を開けませんでした。</source>
        <translation>&quot;readme.txt&quot; could not be opened.</translation>
    </message>
    <message>
        <source>「readme.txt」が見つかりません。</source>
        <translation>&quot;readme.txt&quot; was not found.</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::ResultWindow</name>
    <message>
        <source>このフォルダには新しいファイルを作れません。</source>
        <translation>This folder does not take new files.</translation>
    </message>
    <message>
        <source>書き込みが許可されていません。</source>
        <translation>Writing is not permitted.</translation>
    </message>
    <message>
        <source>同じ名前のフォルダがあります。</source>
        <translation>A folder of the same name exists.</translation>
    </message>
    <message>
        <source>保存先のフォルダが見つかりません。</source>
        <translation>The destination folder was not found.</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません。</source>
        <translation>There is not enough disk space.</translation>
    </message>
    <message>
        <source>読み取り専用の場所です。</source>
        <translation>The location is read-only.</translation>
    </message>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ソース</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>出力したタグ</source>
        <translation>The output tags</translation>
    </message>
    <message>
        <source>文字の色が白に近いため、白い背景のプレビューではほとんど見えません。</source>
        <translation>The text colours are close to white, so they barely show on the preview&apos;s white background.</translation>
    </message>
    <message>
        <source>ソースの保存(&amp;S)</source>
        <translation>&amp;Save Source</translation>
    </message>
    <message>
        <source>ソースの保存</source>
        <translation>Save Source</translation>
    </message>
    <message>
        <source>閉じる(&amp;C)</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>すべてコピー(&amp;A)</source>
        <translation>Copy &amp;All</translation>
    </message>
    <message>
        <source>すべてコピー</source>
        <translation>Copy All</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>出力結果のソースを表示します</source>
        <translation>Shows the source of the output</translation>
    </message>
    <message>
        <source>プレビューを表示します</source>
        <translation>Shows the preview</translation>
    </message>
    <message>
        <source>ほかのボタン</source>
        <translation>More buttons</translation>
    </message>
    <message>
        <source>結果を保存</source>
        <translation>Save Result</translation>
    </message>
    <message>
        <source>テキストファイル(*.txt)|*.txt|すべてのファイル(*.*)|*.*</source>
        <translation>Text files(*.txt)|*.txt|All files(*.*)|*.*</translation>
    </message>
    <message>
        <source>「%1」を保存できませんでした。
%2</source>
        <translation>&quot;%1&quot; could not be saved.
%2</translation>
    </message>
    <message>
        <source>保存できません</source>
        <translation>Cannot save</translation>
    </message>
    <message>
        <source>出力先での見え方を表示します</source>
        <translation>Shows the text as its destination shows it</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::StopRow</name>
    <message>
        <source>色の設定ダイアログで色を選びます</source>
        <translation>Choose a colour in the colour dialog</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>この色を置く位置（0〜100%）。空欄なら前後の色の間に均等に置きます</source>
        <translation>Where this colour goes (0 to 100%). When empty it is placed evenly between its neighbours</translation>
    </message>
    <message>
        <source>一つ前へ</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>一つ後へ</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>この色を消します</source>
        <translation>Removes this colour</translation>
    </message>
    <message>
        <source>中間の色 %1 の見本</source>
        <translation>Middle colour %1 sample</translation>
    </message>
    <message>
        <source>中間の色 %1</source>
        <translation>Middle colour %1</translation>
    </message>
    <message>
        <source>中間の色 %1 を選ぶ</source>
        <translation>Choose middle colour %1</translation>
    </message>
    <message>
        <source>中間の色 %1 の位置（%）</source>
        <translation>Middle colour %1 position (%)</translation>
    </message>
    <message>
        <source>中間の色 %1 を一つ前へ</source>
        <translation>Move middle colour %1 up</translation>
    </message>
    <message>
        <source>中間の色 %1 を一つ後へ</source>
        <translation>Move middle colour %1 down</translation>
    </message>
    <message>
        <source>中間の色 %1 を削除</source>
        <translation>Remove middle colour %1</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::TargetPreview</name>
    <message>
        <source>チャット</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>16 色だけの古いクライアント</source>
        <translation>An older client (16 colours only)</translation>
    </message>
    <message>
        <source>Discord（ダークテーマのコードブロック）</source>
        <translation>Discord (dark theme code block)</translation>
    </message>
    <message>
        <source>端末（黒い背景）</source>
        <translation>Terminal (black background)</translation>
    </message>
    <message>
        <source>端末（白い背景）</source>
        <translation>Terminal (white background)</translation>
    </message>
    <message>
        <source>IRC クライアント</source>
        <translation>IRC client</translation>
    </message>
    <message>
        <source>Misskey のノート</source>
        <translation>Misskey note</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Page</translation>
    </message>
</context>
<context>
    <name>kirumeo::ui::PastedGradient</name>
    <message>
        <source>太字</source>
        <translation>bold</translation>
    </message>
    <message>
        <source>斜体</source>
        <translation>italic</translation>
    </message>
    <message>
        <source>下線</source>
        <translation>underline</translation>
    </message>
    <message>
        <source>取り消し線</source>
        <translation>strikethrough</translation>
    </message>
    <message>
        <source>難読化</source>
        <translation>obfuscated</translation>
    </message>
    <message>
        <source>色のないテキストでした。色は元のままです。</source>
        <translation>The text had no colours; the colours stay as they were.</translation>
    </message>
    <message>
        <source>色をグラデーションにできなかったため、色は元のままです（%1）。</source>
        <translation>Its colours make no gradient, so the colours stay as they were (%1).</translation>
    </message>
    <message>
        <source>今の出力形式では書けないため、次の書式は使いませんでした: %1</source>
        <translation>These styles were not taken, as the current output format cannot write them: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 文字目（%2）</source>
        <translation>character %1 (%2)</translation>
    </message>
    <message>
        <source>%1 行目の次の部分は読めなかったため、文字としてテキストに残しました: %2</source>
        <translation>These parts of line %1 could not be read and stay in the text as characters: %2</translation>
    </message>
    <message>
        <source>（ほか %1 か所）</source>
        <translation> (and %1 more)</translation>
    </message>
    <message>
        <source>テキストの欄は 1 行のため、%1 行目だけを読み込みました（ほかに %2 行あります）。</source>
        <translation>The text field holds one line, so only line %1 was read (%2 more lines were left).</translation>
    </message>
    <message>
        <source>テキストが長すぎるため、初めの %1 文字だけを入れました。</source>
        <translation>The text is too long: only its first %1 characters were taken.</translation>
    </message>
</context>
</TS>

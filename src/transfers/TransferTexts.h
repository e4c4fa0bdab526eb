#pragma once
#include <QLocale>
#include <QString>

// The texts the download screens show for sizes, times and speeds.
namespace TransferTexts {

// "1,50 KB": the count in the largest power of 1024 that fits, two decimals
// in the locale's notation, a blank, the prefix and "B"; "0" for 0 (or less).
QString SizeText(qint64 bytes, const QLocale &locale = QLocale());

// "01:02:05" for 3725 seconds (rounded to whole seconds; hours take as many
// digits as they need); "0" when the value is not a usable number.
QString DurationText(double seconds);

// Speed as the download screen shows it: bytes per second / 1048576 x 8.9,
// pattern "#,##0.00", then " MB"; "0" when not a usable number.
QString SpeedText(double bytesPerSecond, const QLocale &locale = QLocale());

// Percentage done for the circular progress: 100 - round((total - done) /
// total x 100), halves rounded to even; 0 when total is 0.
qint64 PercentDone(qint64 total, qint64 done);

// Whole kilobytes plus one, as the simple downloader counts them ("0 bytes
// read as 1kb").
qint64 KbCount(qint64 bytes);

} // namespace TransferTexts

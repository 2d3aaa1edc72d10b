// The 8-bit text boundary between the calculation's texts and Qt, and the numeric locale.
#include "ui/charts/QtText.h"

#include <QLocale>
#include <clocale>

QString ToQt(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

char PrepareNumberLocale() {
    std::setlocale(LC_NUMERIC, "C");
    const QString point = QLocale::system().decimalPoint();
    if (point.size() != 1)
        return '.';
    const char16_t c = point.front().unicode();
    return (c > 0 && c < 256) ? static_cast<char>(c) : '.';
}

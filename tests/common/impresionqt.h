#pragma once
// How gtest prints the toolkit's values in a failure: as their text, not as raw bytes. Included
// in every test source by the build, so that argument-dependent lookup finds it wherever an
// assertion compares them.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <ostream>

void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
void PrintTo(const QStringList& l, std::ostream* os);
void PrintTo(const QDate& d, std::ostream* os);

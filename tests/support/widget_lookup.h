#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace jxc::test {

// A control of a window by its object name; a missing one fails the test that asked.
template<class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

template<class T>
T *child(QWidget &w, const char *name)
{
    return child<T>(&w, name);
}

} // namespace jxc::test

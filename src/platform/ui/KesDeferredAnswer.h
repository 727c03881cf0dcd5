#pragma once
// A modal panel's answer handed to its caller from the event loop, once the
// dialog's own handling of the click or key that closed it has returned: an
// answer may turn the event loop (an export's progress sheet pumps it while
// it writes), and that would delete the dialog, closed on its way to its
// "finished" signal, under Qt's own code, which still reads and writes the
// dialog after the signal. Posted to the application object, so it runs in
// any nested loop too.

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <utility>

template <class Answer>
void KesAnswerFromEventLoop(Answer answer)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(answer), Qt::QueuedConnection);
}

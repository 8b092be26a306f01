// SPDX-License-Identifier: MIT
#include "sniff/modalloop.h"

#include <QEventLoop>

ModalLoop::~ModalLoop()
{
    if (m_gone)
        *m_gone = true;
    end();
}

void ModalLoop::run()
{
    QEventLoop loop;
    bool gone = false;
    m_running = &loop;
    m_gone = &gone;
    loop.exec(QEventLoop::DialogExec);
    // The destructor has set this local through m_gone: the members no longer exist, so they must
    // not be written below.
    if (gone)
        return;
    m_running = nullptr;
    m_gone = nullptr;
}

void ModalLoop::end()
{
    if (m_running)
        m_running->quit();
}

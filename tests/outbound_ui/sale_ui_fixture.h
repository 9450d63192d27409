#pragma once

#include "docflow/doc_fixture.h"

#include "common/services.h"
#include "ui/message_service.h"

#include <ostream>

// Failed comparisons show the texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace jxc::test {

// Sale books for the window tests: the goods of DocFixture, answers scripted through a
// RecordingMessageService, parameters loaded as the program does after login.
class SaleUiFixture : public DocFixture
{
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        loadSessionParams();
        MessageService::setInstance(&msgs);
    }
    void TearDown() override
    {
        MessageService::setInstance(nullptr);
        DocFixture::TearDown();
    }

    RecordingMessageService msgs;
};

} // namespace jxc::test

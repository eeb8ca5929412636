#pragma once

#include "app/handbook_opener.h"
#include "reports/handbook/handbook_test_support.h"

namespace korvena::test {

// The handbook fixture with an opener that only records what it was asked to open.
class HandbookOpenerFixture : public HandbookFixture {
protected:
    void SetUp() override
    {
        HandbookFixture::SetUp();
        HandbookOpener::setFileOpener([this](const QString &path) {
            opened.append(path);
            return opens;
        });
    }
    void TearDown() override
    {
        HandbookOpener::setFileOpener({});
        HandbookFixture::TearDown();
    }
};

} // namespace korvena::test

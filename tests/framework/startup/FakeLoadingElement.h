#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "framework/startup/ILoadingSequenceElement.h"

namespace tolvanne::testing {

// A start-up element whose answers the test chooses: at once, or later through its stored begins.
class FakeLoadingElement : public engine::Component, public ILoadingSequenceElement {
public:
    enum class Answer { Hold, Succeed, Fail };
    struct Begin {
        int id;
        OnElementLoadingSuccess onSuccess;
        OnElementLoadingFailure onFailure;
    };

    bool essential = true;
    // Answers by begin number; begins past the list take the last entry.
    std::vector<Answer> answers{Answer::Hold};
    ConnectionError error = ConnectionError::Internal;
    std::function<void(int id)> onBegin;
    std::vector<Begin> begins;

    bool IsEssentialForGame() const override { return essential; }
    void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override {
        begins.push_back({elementID, onSuccess, onFailure});
        if (onBegin) onBegin(elementID);
        const Answer a =
            answers.empty() ? Answer::Hold : answers[std::min(begins.size(), answers.size()) - 1];
        if (a == Answer::Succeed) onSuccess(elementID);
        if (a == Answer::Fail) onFailure(elementID, error);
    }

    // Answers a stored begin (the latest by default).
    void Succeed(int begin = -1) { At(begin).onSuccess(At(begin).id); }
    void Fail(int begin = -1) { At(begin).onFailure(At(begin).id, error); }
    int beginCount() const { return static_cast<int>(begins.size()); }

private:
    Begin& At(int begin) { return begin < 0 ? begins.back() : begins.at(static_cast<size_t>(begin)); }
};

}  // namespace tolvanne::testing

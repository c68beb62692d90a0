// Reference counting for every object of the device layer, and the count of objects still alive, which
// tells a test (and a shut-down) that nothing was leaked.
#pragma once

#include <cstdint>
#include <utility>

namespace plat {

// Direct3D objects, devices and resources that exist now, over every implementation.
int CountLiveDirect3DObjects();

namespace detail {
void NoteObjectCreated();
void NoteObjectDestroyed();
}  // namespace detail

// The reference count of one object; the last Release destroys it. Objects are used on one thread.
template <class Interface>
class RefCounted : public Interface {
  public:
    std::uint32_t AddRef() override { return ++references_; }
    std::uint32_t Release() override {
        const std::uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }

  protected:
    template <class... Args>
    explicit RefCounted(Args&&... args) : Interface(std::forward<Args>(args)...) {
        detail::NoteObjectCreated();
    }
    ~RefCounted() override { detail::NoteObjectDestroyed(); }

  private:
    std::uint32_t references_ = 1;
};

}  // namespace plat

#pragma once
// An owning handle for an object of a C library: a unique_ptr whose deleter is the library's own release
// function, named as a template argument.
//
//   engine::Handle<SDL_Window, SDL_DestroyWindow> window(SDL_CreateWindow(...));
//   engine::Handle<CURL, curl_easy_cleanup> easy(curl_easy_init());

#include <memory>

namespace engine {

template <auto Release>
struct ReleaseWith {
    template <typename T>
    void operator()(T* object) const {
        if (object) Release(object);
    }
};

template <typename T, auto Release>
using Handle = std::unique_ptr<T, ReleaseWith<Release>>;

} // namespace engine

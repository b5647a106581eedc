#pragma once
// Memory the program gives back is looked through for a secret while a test
// watches for it: a copy freed unwiped is found there. A test program that
// watches compiles FreedSecretWatch.cpp once: its operators new and delete
// stand for the whole program, on malloc and free (the sanitizers see the
// pairs they expect).

#include <string>

// Watches the memory freed in its life for secret (longer than a string
// keeps in itself, so that its copies live on the heap).
class FreedSecretWatch {
public:
    explicit FreedSecretWatch(const std::string& secret);
    ~FreedSecretWatch();
    FreedSecretWatch(const FreedSecretWatch&) = delete;
    FreedSecretWatch& operator=(const FreedSecretWatch&) = delete;
    // How many blocks freed so far held the secret.
    int Found() const;
};

#include <cstdio>

int main() {
    std::puts("escape-headless: not wired yet");
    return 0;
}

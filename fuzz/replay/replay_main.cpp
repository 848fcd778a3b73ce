// Runs a fuzz target's saved inputs outside libFuzzer, each in a process of its own (outside
// the fuzzing build the program's state cannot be put back between two runs), and fails
// when any of them fails: a crash, a sanitizer report or a broken invariant.
//   replay_NAME DIR_OR_FILE...
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> inputsOf(int argc, char** argv) {
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++) {
        std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file()) inputs.push_back(entry.path().string());
        } else {
            inputs.push_back(path.string());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// 0 when the input ran through; otherwise the child's wait status.
int replay(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        return -1;
    }
    if (pid == 0) {
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        exit(0);  // not _exit: a sanitizer build checks for leaks at exit
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs = inputsOf(argc, argv);
    if (inputs.empty()) {
        fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    int failed = 0;
    for (const std::string& path : inputs) {
        int status = replay(path);
        if (status == 0) continue;
        failed++;
        if (WIFSIGNALED(status))
            fprintf(stderr, "FAILED %s: signal %d\n", path.c_str(), WTERMSIG(status));
        else fprintf(stderr, "FAILED %s: status %d\n", path.c_str(), WEXITSTATUS(status));
    }
    printf("%zu inputs replayed, %d failed\n", inputs.size(), failed);
    return failed ? 1 : 0;
}

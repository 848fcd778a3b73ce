# TOLVEK.COM: the program folders and platform/dos built for MS-DOS on a 386 or later with
# the host's g++ in 16-bit mode (-m16: 32-bit int and pointers, real-mode code) and ld.
# The test helper programs under tests/dos_diff/programs are built with the same start-up.
#   make -f platform/dos/build.mk OUT=build/dos [helpers]
OUT ?= build/dos
DOS_CXX ?= g++
GCC_INCLUDE := $(shell $(DOS_CXX) -print-file-name=include)

DOS_FLAGS := -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic \
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector \
  -fno-tree-loop-distribute-patterns -fno-builtin -ffunction-sections -fdata-sections -fstack-usage \
  -std=gnu++20 -Wall -Wextra -Wno-missing-field-initializers \
  -nostdinc -isystem platform/dos/include -isystem $(GCC_INCLUDE) -I.

PROGRAM_SOURCES := $(wildcard gate/*.cpp session/*.cpp serial/*.cpp term/*.cpp util/*.cpp)
PLATFORM_SOURCES := $(filter-out platform/dos/gate_main.cpp,$(wildcard platform/dos/*.cpp)) \
  $(wildcard platform/shared/*.cpp)
objects = $(patsubst %.cpp,$(OUT)/obj/%.o,$(filter %.cpp,$(1))) \
  $(patsubst %.S,$(OUT)/obj/%.o,$(filter %.S,$(1)))
PLATFORM_OBJECTS := $(call objects,$(PLATFORM_SOURCES) $(wildcard platform/dos/*.S))
HELPERS := $(patsubst tests/dos_diff/programs/%.cpp,$(OUT)/helpers/%.com,$(wildcard tests/dos_diff/programs/*.cpp))

.PHONY: all helpers
all: $(OUT)/TOLVEK.COM
helpers: $(HELPERS) $(OUT)/helpers/take_window.txt

$(OUT)/TOLVEK.COM: $(OUT)/TOLVEK.elf
	objcopy -O binary -j .text -j .rodata -j .data $< $@

# Where TOLVEK.COM's comGetByte takes its byte, for PREEMPT.COM.
$(OUT)/helpers/take_window.txt: $(OUT)/TOLVEK.elf tests/dos_diff/programs/take_window.sh
	@mkdir -p $(dir $@)
	sh tests/dos_diff/programs/take_window.sh $< > $@.new && mv $@.new $@

$(OUT)/helpers/%.com: $(OUT)/helpers/%.elf
	objcopy -O binary -j .text -j .rodata -j .data $< $@

LINK = ld -m elf_i386 -nostdlib --no-warn-rwx-segments --gc-sections -T platform/dos/tolvek_com.ld

$(OUT)/TOLVEK.elf: $(call objects,$(PROGRAM_SOURCES) platform/dos/gate_main.cpp) $(PLATFORM_OBJECTS) platform/dos/tolvek_com.ld
	$(LINK) -Map $(OUT)/TOLVEK.map -o $@ $(filter %.o,$^)

$(OUT)/helpers/%.elf: $(OUT)/obj/tests/dos_diff/programs/%.o $(PLATFORM_OBJECTS) platform/dos/tolvek_com.ld
	@mkdir -p $(dir $@)
	$(LINK) -o $@ $(filter %.o,$^)

$(OUT)/obj/%.o: %.cpp platform/dos/build.mk
	@mkdir -p $(dir $@)
	$(DOS_CXX) $(DOS_FLAGS) -MMD -MP -c $< -o $@

$(OUT)/obj/%.o: %.S platform/dos/build.mk
	@mkdir -p $(dir $@)
	$(DOS_CXX) -m16 -c $< -o $@

.PRECIOUS: $(OUT)/%.elf $(OUT)/helpers/%.elf $(OUT)/obj/%.o
-include $(shell find $(OUT)/obj -name '*.d' 2>/dev/null)

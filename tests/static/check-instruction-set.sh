#!/usr/bin/env bash
# Checks that the shipped i686 files use only instructions the Pentium (i586) has: the integer,
# x87 and system instructions of the 386, the 486 (bswap, cmpxchg, xadd) and the Pentium
# (cpuid, rdtsc, cmpxchg8b, rdmsr/wrmsr). Refused, among the rest: the Pentium Pro's cmov,
# fcmov, fcomi/fucomi and long nop (0f 1f), sysenter, rdpmc, and every MMX, SSE or later
# instruction or register. An allow list rather than a deny list, so that anything new has to
# be looked at.
#
# tzcnt passes: gcc (tuned for today's processors) and libgcc's __ctzdi2 count trailing zeros
# with rep bsf (F3 0F BC), which objdump shows as tzcnt and processors without BMI, the Pentium
# among them, run as bsf; the two differ only for a zero operand, which gcc rules out wherever
# it emits this form unless -mbmi is given, and nothing here is built with it.
#
# ud2 passes: it exists to raise the invalid-opcode fault, which 0F 0B raises on the Pentium
# too, where it is simply undefined.
#
# One exception: crc32cHardware (package/crc32c.cpp) uses SSE 4.2's crc32 and runs only after
# crc32cHardwareAvailable has found that instruction through cpuid.
#
# Each shipped file comes with a copy that keeps its symbols (nrv_symbols_beside): the check
# first makes sure the two hold the same code, then disassembles the copy, whose symbols mark
# where each function starts (a plain sweep through a stripped file loses step after the data
# that the linker puts into .text, the constructor lists) and name the function of every
# instruction it refuses.
# Usage: check-instruction-set.sh OBJDUMP SHIPPED SYMBOLS [SHIPPED SYMBOLS ...]
set -u
objdump=$1
shift
fail=0

allowed=" aaa aad aam aas adc add and arpl bound bsf bsr bswap bt btc btr bts call cbtw cltd
    clc cld cli clts cmc cmp cmps cmpxchg cmpxchg8b cpuid cwtd cwtl daa das dec div enter hlt
    idiv imul in inc ins int int3 into invd invlpg iret lahf lar lcall lds lea leave les lfs
    lgdt lgs lidt ljmp lldt lmsw lods loop loope loopne lret lsl lss ltr mov movs movsbl movsbw
    movswl movzbl movzbw movzwl mul neg nop not or out outs pause pop popa popf push pusha
    pushf rcl rcr rdmsr rdtsc ret rol ror rsm sahf sal sar sbb scas sgdt shl shld shr shrd sidt
    sldt smsw stc std sti stos str sub test tzcnt ud2 verr verw wait wbinvd wrmsr xadd xchg xlat
    xor
    ja jae jb jbe jcxz je jecxz jg jge jl jle jmp jne jno jnp jns jo jp js
    seta setae setb setbe sete setg setge setl setle setne setno setnp setns seto setp sets "
# The x87 instructions of the 387 and earlier (any f... mnemonic but these).
x87_refused=" fcmovb fcmove fcmovbe fcmovu fcmovnb fcmovne fcmovnbe fcmovnu fcomi fcomip fucomi
    fucomip fxsave fxrstor fisttp fisttps fisttpl fisttpll femms "
prefixes=" lock rep repz repnz repe repne data16 addr16 cs ds es ss fs gs "

# Prints "function<TAB>address<TAB>instruction" for each instruction beyond the Pentium.
refused_instructions() {
    "$objdump" -d -C --no-show-raw-insn "$1" | awk -v allowed="$allowed" \
        -v x87_refused="$x87_refused" -v prefixes="$prefixes" '
        BEGIN {
            gsub(/[ \t\n]+/, " ", allowed)
            gsub(/[ \t\n]+/, " ", x87_refused)
        }
        function listed(word, list) { return index(list, " " word " ") > 0 }
        function pentium(mnemonic, operands,    base) {
            if (mnemonic ~ /^nop/) return mnemonic == "nop" && operands == ""  # 0f 1f is P6
            if (operands ~ /%(mm|xmm|ymm|zmm)[0-9]/) return 0
            if (mnemonic ~ /^f/) return !listed(mnemonic, x87_refused)
            if (listed(mnemonic, allowed)) return 1
            base = substr(mnemonic, 1, length(mnemonic) - 1)  # an AT&T size suffix
            return mnemonic ~ /[bwl]$/ && listed(base, allowed)
        }
        /^[0-9a-f]+ <.*>:$/ {
            function_name = $0
            sub(/^[0-9a-f]+ </, "", function_name)
            sub(/>:$/, "", function_name)
            next
        }
        /^ *[0-9a-f]+:\t/ {
            # The constructor and destructor lists are data that the linker puts into .text.
            if (function_name ~ /^_*[CD]TOR_LIST__$/) next
            if (function_name ~ /^crc32cHardware\(/) next
            address = $0
            sub(/^ */, "", address)
            sub(/:.*/, "", address)
            instruction = $0
            sub(/^[^\t]*\t/, "", instruction)
            count = split(instruction, words, " ")
            first = 1
            while (first < count && listed(words[first], prefixes)) first++
            mnemonic = words[first]
            operands = ""
            for (i = first + 1; i <= count; i++) operands = operands words[i]
            if (!pentium(mnemonic, operands)) {
                printf "%s\t0x%s\t%s\n", function_name, address, instruction
            }
        }'
}

while [ $# -ge 2 ]; do
    shipped=$1 symbols=$2
    shift 2
    name=$(basename "$shipped")
    if [ ! -f "$shipped" ] || [ ! -f "$symbols" ]; then
        echo "$name: missing $shipped or its copy with symbols $symbols"
        fail=1
        continue
    fi
    # The code and its addresses, without the header line that names the file.
    if ! cmp -s <("$objdump" -s -j .text "$shipped" | tail -n +4) \
                <("$objdump" -s -j .text "$symbols" | tail -n +4); then
        echo "$name: the code of $(basename "$symbols") differs from the shipped file's"
        fail=1
        continue
    fi
    total=$("$objdump" -d --no-show-raw-insn "$symbols" | grep -c $'^ *[0-9a-f]\+:\t')
    refused=$(refused_instructions "$symbols")
    if [ -n "$refused" ]; then
        echo "$name: $(wc -l <<<"$refused") instructions beyond the Pentium (function, address, instruction):"
        sed 's/^/  /' <<<"$refused"
        fail=1
    else
        echo "$name: all $total instructions run on a Pentium"
    fi
done
exit $fail

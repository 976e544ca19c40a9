#include "FuzzSupport.h"
#include "engine/StateTrees.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavo::fuzz;

// A fresh instance takes a random sequence of bank operations with fuzzed
// input: paste, preset and bank import, rename (any code points, long names),
// save, load, slot selection, parameter changes, undo and redo, state restore,
// slots grown towards the limits (deep, many attributes, long names), and
// its own chunk with any current slot. Whatever it accepted, it must read
// back: its chunk restores in a fresh instance, and in one that held other
// values, to the same bytes, its bank file imports there and exports the same
// file, and each stored slot pastes back from its clipboard text.
namespace
{
juce::String codePoints (FuzzedDataProvider& in, size_t count)
{
    juce::String text;

    for (size_t i = 0; i < count && in.remaining_bytes() > 0; ++i)
    {
        // Mostly short runs of one character, with surrogates, controls and
        // non-characters among them.
        const auto c = (juce::juce_wchar) in.PickValueInArray<uint32_t> ({ 'a', 0xe9, 0x4e00, 0xd800, 0xdfff, 0x1, 0x9,
                                                                           0xfffe, 0xffff, 0x1f600, '<', '&', '"' });
        const auto times = in.ConsumeIntegralInRange<int> (1, 4000);

        for (int k = 0; k < times; ++k)
            text += juce::String::charToString (c);
    }

    return text;
}

// A slot document: a nest of `depth` levels under the state, `attributes`
// attributes of `width` bytes on the state, a name of `nameLength` letters.
juce::String grownSlot (FuzzedDataProvider& in)
{
    const auto depth = in.ConsumeIntegralInRange<int> (0, 130);
    const auto attributes = in.ConsumeIntegralInRange<int> (0, 300);
    const auto width = in.ConsumeIntegralInRange<int> (0, 2000);
    const auto nameLength = in.ConsumeIntegralInRange<int> (0, 20000);
    const auto prefix = in.ConsumeIntegralInRange<int> (0, 9);

    std::string text = "<Slot name=\"" + std::string ((size_t) nameLength, 'n') + "\"><TavoState";

    for (int i = 0; i < attributes; ++i)
        text += " a" + std::to_string (prefix) + "_" + std::to_string (i) + "=\"" + std::string ((size_t) width, 'v') + "\"";

    text += "><PARAM id=\"mix\" value=\"0.25\"/>";

    for (int i = 0; i < depth; ++i) text += "<d>";
    for (int i = 0; i < depth; ++i) text += "</d>";

    return juce::String::fromUTF8 ((text + "</TavoState></Slot>").c_str());
}

void apply (TavoAudioProcessor& p, FuzzedDataProvider& in)
{
    const auto slot = [&in] { return in.ConsumeIntegralInRange<int> (-1, 128); };
    const auto bytes = [&in] { return in.ConsumeRandomLengthString (8192); };

    switch (in.ConsumeIntegralInRange<int> (0, 13))
    {
        case 0:
        {
            // With its length: JUCE reads past the end of invalid UTF-8 otherwise.
            const auto text = bytes();
            p.pasteSlotFromText (slot(), juce::String::fromUTF8 (text.data(), (int) text.size()));
            break;
        }
        case 1:  p.pasteSlotFromText (slot(), grownSlot (in)); break;
        case 2:
        {
            const auto file = inputFile ("tavo-fuzz-ops-slot");
            const auto text = bytes();
            file.replaceWithData (text.data(), text.size());
            p.importSlotFromFile (slot(), file);
            break;
        }
        case 3:
        {
            const auto file = inputFile ("tavo-fuzz-ops-bank");
            const auto text = bytes();
            file.replaceWithData (text.data(), text.size());
            p.importBankFromFile (file);
            break;
        }
        case 4:  p.renameSlot (slot(), codePoints (in, in.ConsumeIntegralInRange<size_t> (0, 6))); break;
        case 5:  p.saveCurrentToSlot (slot()); break;
        case 6:  p.loadSlot (slot()); break;
        case 7:  p.setCurrentSlot (slot()); break;
        case 8:
        {
            auto* parameter = p.getParameters()[in.ConsumeIntegralInRange<int> (0, p.getParameters().size() - 1)];
            parameter->setValueNotifyingHost (in.ConsumeProbability<float>());
            break;
        }
        case 9:  in.ConsumeBool() ? p.undo() : p.redo(); break;
        case 10:
        {
            const auto chunk = bytes();
            p.setStateInformation (chunk.data(), (int) chunk.size());
            break;
        }
        case 11:
        {
            // The processor's own chunk, its text edited.
            const auto saved = chunkOf (p);
            auto text = std::string (static_cast<const char*> (saved.getData()) + 8, saved.getSize() - 9);
            const auto from = bytes(), to = bytes();

            if (const auto at = text.find (from); ! from.empty() && at != std::string::npos)
                text.replace (at, from.size(), to);

            juce::MemoryOutputStream edited;
            edited.writeInt (0x21324356);
            edited.writeInt ((int) text.size());
            edited.write (text.data(), text.size());
            edited.writeByte (0);
            p.setStateInformation (edited.getData(), (int) edited.getDataSize());
            break;
        }
        case 12:
        {
            // The processor's own chunk naming any slot, or none.
            const auto saved = chunkOf (p);
            auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            xml->getChildByName ("PresetBank")->setAttribute ("currentSlot", in.ConsumeIntegral<int>());
            juce::MemoryBlock edited;
            juce::AudioProcessor::copyXmlToBinary (*xml, edited);
            p.setStateInformation (edited.getData(), (int) edited.getSize());
            break;
        }
        default:
        {
            // What one instance copies, another pastes.
            const auto from = slot();
            p.pasteSlotFromText (slot(), p.copySlotAsText (from));
            break;
        }
    }

    drainMessages();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static auto* juceInit = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInit);

    FuzzedDataProvider in (data, size);
    TavoAudioProcessor p;

    for (int step = 0; step < 12 && in.remaining_bytes() > 0; ++step)
        apply (p, in);

    // Imports replace the whole bank, so one importer serves every input.
    static auto& importer = *new TavoAudioProcessor();

    const auto saved = chunkOf (p);
    TavoAudioProcessor fresh;
    require (fresh.restoreState (saved.getData(), (int) saved.getSize()));
    drainMessages();
    require (chunkOf (fresh) == saved);
    requireUsableParameters (fresh);
    require (stateTrees::isSlotNumber (fresh.getCurrentSlot()));

    // An instance that held other values lands on the same ones.
    static auto& holding = *new TavoAudioProcessor();

    for (auto* parameter : holding.getParameters())
        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 0.9f : 0.1f);

    require (holding.restoreState (saved.getData(), (int) saved.getSize()));
    drainMessages();
    require (chunkOf (holding) == saved);

    const auto exported = inputFile ("tavo-fuzz-ops-export");
    const auto again = inputFile ("tavo-fuzz-ops-again");
    require (p.exportBankToFile (exported));
    require (importer.importBankFromFile (exported));
    require (importer.exportBankToFile (again));
    require (exported.hasIdenticalContentTo (again));

    for (int n = 1; n <= 127; ++n)
        if (p.isSlotUsed (n))
            require (importer.pasteSlotFromText (n, p.copySlotAsText (n)));

    drainMessages();
    return 0;
}

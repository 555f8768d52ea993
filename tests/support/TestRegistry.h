#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Several QtTest classes share one executable per area. Each test file ends
// with VELMORA_TEST(ClassName); the shared main in TestMain.cpp runs them all.
namespace TestRegistry {

using Factory = std::function<std::unique_ptr<QObject>()>;

struct Entry {
    const char *name;
    Factory make;
};

std::vector<Entry> &entries();

struct Registrar {
    Registrar(const char *name, Factory make) { entries().push_back({name, std::move(make)}); }
};

} // namespace TestRegistry

#define VELMORA_TEST(ClassName)                                                                  \
    static TestRegistry::Registrar velmoraRegistrar_##ClassName(                                 \
        #ClassName, [] { return std::unique_ptr<QObject>(new ClassName); });

/*
 * Loads the inventory module through the loader and calls its operations by typed binding, the way
 * another module would. Loading and binding must leave the state as it was; after that the bound
 * operations work on the same state and fake core that direct calls use. A declaration with a
 * different signature is refused at the bind.
 */
#include "common/module.h"

#include "inventory/operations.h"
#include "inventory_fixture.h"
#include "loader/module_loader.h"

TARNWICK_MODULE_DECLARE(inventory);

namespace inventory::testing {
namespace {

class ModuleTest : public InventoryTest {};

TEST_F(ModuleTest, StartUpBindsItsOperationsAndLoadingChangesNoState) {
  state().invpos = 3;
  const loader::LoadedModule module = loader::enter_module("inventory", &tarnwick_module_inventory);
  auto cycle = module.bind<operations::cycle_inv>();
  auto use = module.bind<operations::useitem>();
  auto drop = module.bind<operations::dropitem>();
  auto count = module.bind<operations::get_item_count>();
  EXPECT_EQ(state().invpos, 3);
  EXPECT_FALSE(state().inventory_selected_items.has_value());

  auto give_item = module.bind<operations::give>();
  give_item("rope", 2);
  EXPECT_EQ(count("rope"), 2);
  state().invpos = 0;
  cycle(1);
  use();
  drop("", false);
  // The drop names no item, so "rope" in the command comes from the focus.
  EXPECT_THAT(core.network().sent().back().command, "dropitem rope");
  EXPECT_EQ(*module.bind<operations::ammo_tokens>(), ammo_tokens);
  EXPECT_EQ(module.bind<operations::melee_names>()->size(), 6u);
}

// "give" as a caller might mistype it: the count as an int.
struct wrong_give : tarnwick::declared_operation<"give", void(const std::string&, int)> {};

// The refusal comes from bind itself, before the operation could be called with a wrong argument.
TEST_F(ModuleTest, AMistypedBindIsRefused) {
  const loader::LoadedModule module = loader::enter_module("inventory", &tarnwick_module_inventory);
  EXPECT_THROW(module.bind<wrong_give>(), loader::ModuleLoadError);
}

}  // namespace
}  // namespace inventory::testing

#pragma once

class Product;

/** A component that hands out the product to the components below it. */
class ProductSource
{
public:
    virtual ~ProductSource() = default;
    virtual Product* getProduct() = 0;
};
